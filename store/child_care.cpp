#include "store/child_care.h"

#include "store/stored_object_json.h"
#include "store/stored_text.h"

namespace {

const QString YES = QStringLiteral("是");
const QString NO = QStringLiteral("否");

} // namespace

QString cycloplegia_text(Cycloplegia mark)
{
    switch (mark) {
    case Cycloplegia::yes:
        return YES;
    case Cycloplegia::no:
        return NO;
    case Cycloplegia::unrecorded:
        break;
    }
    return QStringLiteral("未记录");
}

Cycloplegia ChildCare::mark(const QString& record_id) const
{
    const std::optional<std::string> stored = marks_.stored_utf8(record_id.toStdString());
    if (!stored)
        return Cycloplegia::unrecorded;
    const QString text = QString::fromStdString(*stored);
    return text == YES ? Cycloplegia::yes : text == NO ? Cycloplegia::no : Cycloplegia::unrecorded;
}

void ChildCare::set_mark(const QString& record_id, Cycloplegia mark)
{
    if (mark == Cycloplegia::unrecorded)
        marks_.remove(record_id.toStdString());
    else
        marks_.set(record_id.toStdString(), cycloplegia_text(mark));
}

QHash<QString, Cycloplegia> ChildCare::marks() const
{
    QHash<QString, Cycloplegia> marked;
    const Json& members = json_of(marks_);
    if (!members.is_object())
        return marked;
    for (const auto& member : members.items()) {
        if (!member.value().is_string())
            continue;
        const QString text = QString::fromStdString(member.value().get_ref<const std::string&>());
        if (text == YES || text == NO)
            marked.insert(stored_text(member.key()), text == YES ? Cycloplegia::yes : Cycloplegia::no);
    }
    return marked;
}

bool ChildCare::has_mark(const QString& record_id) const
{
    return marks_.has(record_id.toStdString());
}

const Treatment* ChildCare::treatment(const QString& id) const
{
    for (const Treatment& treatment : treatments) {
        if (treatment.id() == id)
            return &treatment;
    }
    return nullptr;
}
