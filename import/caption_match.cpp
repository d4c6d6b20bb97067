#include "import/caption_match.h"

#include "export/record_captions.h"
#include "store/record_schema.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

using Kind = ColumnTarget::Kind;

const QString IGNORED_LABEL = QStringLiteral("不导入");

Kind kind_of(RecordSchema::OtherColumn::Kind kind)
{
    using Other = RecordSchema::OtherColumn::Kind;
    switch (kind) {
    case Other::child_name: return Kind::child_name;
    case Other::child_id: return Kind::child_id;
    case Other::record_id: return Kind::record_id;
    case Other::gender: return Kind::gender;
    case Other::birthday: return Kind::birthday;
    case Other::child_note: return Kind::child_note;
    case Other::dilation: return Kind::dilation;
    }
    return Kind::ignored;
}

bool is_latin(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// A caption goes by its target, unless another target goes by it too.
class CaptionTable {
public:
    void add(const QString& caption, const ColumnTarget& target)
    {
        const QString key = CaptionMatch::normalised(caption);
        if (key.isEmpty() || blocked_.contains(key))
            return;
        const auto found = targets_.constFind(key);
        if (found == targets_.constEnd()) {
            targets_.insert(key, target);
        } else if (*found != target) {
            targets_.remove(key);
            blocked_.insert(key);
        }
    }

    ColumnTarget find(const QString& caption) const { return targets_.value(CaptionMatch::normalised(caption)); }

private:
    QHash<QString, ColumnTarget> targets_;
    QSet<QString> blocked_;
};

void add_pair(CaptionTable& table, const QString& measure, const QStringList& marks, const ColumnTarget& target)
{
    for (const QString& mark : marks) {
        table.add(mark + QLatin1Char(' ') + measure, target);
        table.add(measure + QLatin1Char(' ') + mark, target);
        // "右眼球镜" needs no space; "RS" is too short to be sure of.
        if (!is_latin(mark) || !is_latin(measure)) {
            table.add(mark + measure, target);
            table.add(measure + mark, target);
        }
    }
}

CaptionTable make_table()
{
    CaptionTable table;
    for (const RecordSchema::Field& field : RecordSchema::fields()) {
        const QStringList names = QStringList{field.caption} + field.variants;
        if (!field.eye_pair) {
            for (const QString& name : names)
                table.add(name, ColumnTarget::field(field.key));
            continue;
        }
        const QStringList keys = field.stored_keys();
        for (const QString& key : keys)
            table.add(RecordCaptions::caption(key), ColumnTarget::field(key));
        for (const QString& name : names) {
            add_pair(table, name, RecordSchema::right_eye_marks(), ColumnTarget::field(keys[0]));
            add_pair(table, name, RecordSchema::left_eye_marks(), ColumnTarget::field(keys[1]));
        }
    }
    for (const RecordSchema::OtherColumn& column : RecordSchema::other_columns()) {
        for (const QString& caption : column.captions)
            table.add(caption, {kind_of(column.kind), QString()});
    }
    return table;
}

bool is_unit(const QString& word)
{
    static const QSet<QString> units = {QStringLiteral("mm"), QStringLiteral("d"), QStringLiteral("μm"),
                                        QStringLiteral("um"), QStringLiteral("mmhg"), QStringLiteral("°"),
                                        QStringLiteral("度"), QStringLiteral("毫米"), QStringLiteral("微米")};
    return units.contains(word);
}

} // namespace

QString CaptionMatch::normalised(const QString& caption)
{
    QString text = caption.normalized(QString::NormalizationForm_KC).toLower();
    static const QString separators = QStringLiteral("()[]{}【】〔〕<>《》:：_-/\\,，、.。·*#");
    for (QChar& c : text) {
        if (separators.contains(c) || c.isSpace())
            c = QLatin1Char(' ');
    }
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A unit at the end of a caption says nothing about the column
    // ("眼轴(mm) 右"), but a caption that is only a unit stays one.
    if (words.size() > 1)
        words.erase(std::remove_if(words.begin(), words.end(), is_unit), words.end());
    return words.join(QLatin1Char(' '));
}

ColumnTarget CaptionMatch::target_of(const QString& caption)
{
    static const CaptionTable table = make_table();
    return table.find(caption);
}

const std::vector<ColumnTarget>& CaptionMatch::choices()
{
    static const std::vector<ColumnTarget> all = [] {
        std::vector<ColumnTarget> targets{{Kind::ignored, QString()}, {Kind::child_name, QString()}};
        for (const QString& key : RecordSchema::stored_keys())
            targets.push_back(ColumnTarget::field(key));
        for (Kind kind : {Kind::record_id, Kind::child_id, Kind::gender, Kind::birthday, Kind::child_note, Kind::dilation})
            targets.push_back({kind, QString()});
        return targets;
    }();
    return all;
}

QString CaptionMatch::label(const ColumnTarget& target)
{
    if (target.kind == Kind::ignored)
        return IGNORED_LABEL;
    if (target.kind == Kind::field)
        return RecordCaptions::caption(target.key);
    for (const RecordSchema::OtherColumn& column : RecordSchema::other_columns()) {
        if (kind_of(column.kind) == target.kind)
            return column.captions.front();
    }
    return IGNORED_LABEL;
}
