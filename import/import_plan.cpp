#include "import/import_plan.h"

#include "compute/decimal_number.h"
#include "import/import_dates.h"
#include "import/own_export.h"
#include "store/date_formats.h"
#include "store/record_schema.h"

#include <QLocale>

namespace {

using Kind = ColumnTarget::Kind;

const QString DATE_KEY = QStringLiteral("date");
const QString TIME_KEY = QStringLiteral("time");
const QChar CONTENT_SEPARATOR(0x1F);

QString gender_of(const QString& text)
{
    const QString word = text.trimmed().toLower();
    static const QStringList boys = {QStringLiteral("男"), QStringLiteral("男孩"), QStringLiteral("m"), QStringLiteral("male"),
                                     QStringLiteral("boy")};
    static const QStringList girls = {QStringLiteral("女"), QStringLiteral("女孩"), QStringLiteral("f"),
                                      QStringLiteral("female"), QStringLiteral("girl")};
    if (boys.contains(word))
        return QStringLiteral("男");
    if (girls.contains(word))
        return QStringLiteral("女");
    return QString();
}

// A 散瞳验光 cell: the care file's own words, the export's 未记录, and the
// English a sheet may use; anything else is no mark.
std::optional<Cycloplegia> mark_of(const QString& text)
{
    const QString word = text.normalized(QString::NormalizationForm_KC).trimmed().toLower();
    if (word.isEmpty())
        return Cycloplegia::unrecorded;
    for (const Cycloplegia mark : {Cycloplegia::unrecorded, Cycloplegia::yes, Cycloplegia::no}) {
        if (word == cycloplegia_text(mark))
            return mark;
    }
    if (word == QLatin1String("y") || word == QLatin1String("yes"))
        return Cycloplegia::yes;
    if (word == QLatin1String("n") || word == QLatin1String("no"))
        return Cycloplegia::no;
    return std::nullopt;
}

// A birthday as the store keeps it when it reads as a date, else as typed.
QString birthday_of(const QString& text)
{
    const auto date = ImportDates::date_of(text);
    return date ? QLocale::c().toString(date->date, DATE_FORMAT) : text.trimmed();
}

QString content_of(const Record& record)
{
    QString content;
    for (const QString& key : RecordSchema::stored_keys()) {
        content += record.text_or(key.toStdString(), QString());
        content += CONTENT_SEPARATOR;
    }
    return content;
}

} // namespace

const QString ImportPlan::MARK_KEY = QStringLiteral("cycloplegic_refraction");

bool ImportPlan::ChildChoice::ready() const
{
    switch (kind) {
    case Kind::unresolved:
        return false;
    case Kind::existing:
        return !child_id.isEmpty();
    case Kind::new_child:
        return !name.trimmed().isEmpty() && (gender == QStringLiteral("男") || gender == QStringLiteral("女"));
    }
    return false;
}

ImportPlan::ImportPlan(SheetTable table, std::vector<ColumnTarget> mapping, std::vector<Child> children,
                       RecordsOf records_of)
    : table_(std::move(table))
    , children_(std::move(children))
    , records_of_(std::move(records_of))
{
    own_export_ = !table_.rows.empty() && table_.encoding.startsWith(QLatin1String("UTF-8"))
        && OwnExport::is_own_export(table_.rows.front());
    set_mapping(std::move(mapping));
}

void ImportPlan::set_mapping(std::vector<ColumnTarget> mapping)
{
    mapping_ = std::move(mapping);
    field_columns_.clear();
    for (std::size_t i = mapping_.size(); i-- > 0;) {
        if (mapping_[i].kind == Kind::field)
            field_columns_.insert(mapping_[i].key, static_cast<int>(i)); // the first column wins
    }
    group_children();
    rows_.clear();
}

int ImportPlan::column_of(const ColumnTarget& target) const
{
    for (std::size_t i = 0; i < mapping_.size(); ++i) {
        if (mapping_[i] == target)
            return static_cast<int>(i);
    }
    return -1;
}

QString ImportPlan::cell(std::size_t source, int column) const
{
    if (column < 0)
        return QString();
    const QStringList& row = table_.rows[source];
    const QString text = column < row.size() ? row[column] : QString();
    return own_export_ ? OwnExport::unescaped(text) : text;
}

bool ImportPlan::names_children() const
{
    return column_of({Kind::child_name, QString()}) >= 0 || column_of({Kind::child_id, QString()}) >= 0;
}

bool ImportPlan::marks_exams() const
{
    return column_of({Kind::dilation, QString()}) >= 0;
}

void ImportPlan::group_children()
{
    file_children_.clear();
    choices_.clear();
    child_of_source_.assign(table_.rows.size(), -1);
    const int id_column = column_of({Kind::child_id, QString()});
    const int name_column = column_of({Kind::child_name, QString()});
    const int birthday_column = column_of({Kind::birthday, QString()});
    const int gender_column = column_of({Kind::gender, QString()});
    const int note_column = column_of({Kind::child_note, QString()});
    QHash<QString, int> by_key;
    for (std::size_t source = 1; source < table_.rows.size(); ++source) {
        FileChild child;
        child.id = cell(source, id_column).trimmed();
        child.name = cell(source, name_column).trimmed();
        child.birthday = birthday_of(cell(source, birthday_column));
        const QString key = child.id.isEmpty() ? QStringLiteral("name:") + child.name + QLatin1Char('\n') + child.birthday
                                               : QStringLiteral("id:") + child.id;
        auto found = by_key.find(key);
        if (found == by_key.end()) {
            child.gender = gender_of(cell(source, gender_column));
            child.note = cell(source, note_column);
            found = by_key.insert(key, static_cast<int>(file_children_.size()));
            file_children_.push_back(child);
        }
        ++file_children_[static_cast<std::size_t>(*found)].rows;
        child_of_source_[source] = *found;
    }
    for (std::size_t i = 0; i < file_children_.size(); ++i)
        choices_.push_back(matched(i));
}

ImportPlan::ChildChoice ImportPlan::new_child_for(std::size_t file_child) const
{
    const FileChild& child = file_children_.at(file_child);
    ChildChoice choice;
    choice.kind = ChildChoice::Kind::new_child;
    choice.name = child.name;
    choice.gender = child.gender;
    choice.birthday = ImportDates::date_of(child.birthday) ? child.birthday : QString();
    choice.note = child.note;
    choice.kept_id = RecordManager::is_safe_child_id(child.id) ? child.id : QString();
    return choice;
}

// By id first, then by name and birthday; a name that could mean more than
// one child, or a child of that name with another birthday, is asked about.
ImportPlan::ChildChoice ImportPlan::matched(std::size_t index) const
{
    const FileChild& file_child = file_children_[index];
    ChildChoice choice;
    if (!file_child.id.isEmpty()) {
        for (const Child& child : children_) {
            if (child.id() == file_child.id) {
                choice.kind = ChildChoice::Kind::existing;
                choice.child_id = file_child.id;
                return choice;
            }
        }
    }
    if (file_child.name.isEmpty() && file_child.id.isEmpty())
        return choice; // the whole sheet goes to the child chosen in the dialog
    std::vector<QString> same_name;
    std::vector<QString> same_birthday;
    for (const Child& child : children_) {
        if (child.name().trimmed() != file_child.name || file_child.name.isEmpty())
            continue;
        const QString id = child.id();
        same_name.push_back(id);
        if (child.birthday_text() == file_child.birthday)
            same_birthday.push_back(id);
    }
    const std::vector<QString>& matching = file_child.birthday.isEmpty() ? same_name : same_birthday;
    if (matching.size() == 1) {
        choice.kind = ChildChoice::Kind::existing;
        choice.child_id = matching.front();
        return choice;
    }
    if (same_name.empty()) {
        // Nobody of that name: a new child, whom the parent sees in the list.
        return new_child_for(index);
    }
    choice.candidates = matching.empty() ? same_name : matching;
    return choice;
}

void ImportPlan::choose(std::size_t file_child, ChildChoice choice)
{
    choices_.at(file_child) = std::move(choice);
}

ImportPlan::Row ImportPlan::row_of(std::size_t source, int child) const
{
    Row row;
    row.source = source;
    row.child = child;
    std::optional<QString> time_from_date;
    for (const RecordSchema::Field& field : RecordSchema::fields()) {
        for (const QString& key : field.stored_keys()) {
            const int column = field_columns_.value(key, -1);
            QString text = cell(source, column);
            if (field.kind == RecordSchema::Field::Kind::date) {
                if (const auto corrected = corrected_dates_.constFind(source); corrected != corrected_dates_.constEnd())
                    text = *corrected;
                const auto date = ImportDates::date_of(text);
                if (text.trimmed().isEmpty()) {
                    row.problems.insert(key, QStringLiteral("没有检查日期"));
                } else if (!date) {
                    row.problems.insert(key, QStringLiteral("“%1” 不是能识别的日期").arg(text));
                } else {
                    text = QLocale::c().toString(date->date, DATE_FORMAT);
                    if (date->time)
                        time_from_date = QLocale::c().toString(*date->time, TIME_FORMAT);
                }
            } else if (field.kind == RecordSchema::Field::Kind::time) {
                if (text.trimmed().isEmpty() && time_from_date)
                    text = *time_from_date; // "2024-05-10 09:30" in the date's cell
                else if (const auto time = ImportDates::time_of(text))
                    text = QLocale::c().toString(*time, TIME_FORMAT);
                else if (!text.trimmed().isEmpty())
                    row.problems.insert(key, QStringLiteral("“%1” 不是能识别的时间，按原样保存").arg(text));
            } else if (field.kind == RecordSchema::Field::Kind::choice) {
                // What the form stores when nothing was chosen; the export
                // wrote the stored text itself, and an empty one is how a
                // record without the field was kept, nothing to warn about.
                if (text.trimmed().isEmpty() && !own_export_)
                    text = field.choices.front();
                else if (!text.isEmpty() && !field.choices.contains(text))
                    row.problems.insert(key, QStringLiteral("“%1” 不是表单里的选项，按原样保存").arg(text));
            } else if (field.kind == RecordSchema::Field::Kind::line && field.key != QLatin1String("location")
                       && field.key != QLatin1String("doctor")) {
                if (!text.isEmpty() && !parse_decimal(text))
                    row.problems.insert(key, QStringLiteral("“%1” 不是数字，按原样保存，和在表单里输入的一样").arg(text));
            }
            row.record.set(key.toStdString(), text);
        }
    }
    row.kept_id = cell(source, column_of({Kind::record_id, QString()})).trimmed();
    const QString mark_text = cell(source, column_of({Kind::dilation, QString()}));
    if (const std::optional<Cycloplegia> mark = mark_of(mark_text))
        row.mark = *mark;
    else
        row.problems.insert(MARK_KEY, QStringLiteral("“%1” 不是能识别的散瞳验光标记（是、否、未记录），按未记录导入").arg(mark_text));
    if (row.problems.contains(DATE_KEY)) {
        row.status = Status::skipped;
        row.reason = row.problems.value(DATE_KEY) + QStringLiteral("：这一行不导入，改正日期后会导入");
    }
    return row;
}

void ImportPlan::mark(Row& row, const QString& child_id, std::map<QString, QHash<QString, bool>>& ids,
                      std::map<QString, QHash<QString, bool>>& contents)
{
    if (row.status == Status::skipped)
        return;
    auto& known_ids = ids[child_id];
    auto& known_contents = contents[child_id];
    const QString content = content_of(row.record);
    if (!row.kept_id.isEmpty() && known_ids.contains(row.kept_id)) {
        row.status = Status::duplicate;
        row.reason = QStringLiteral("已有编号为 %1 的记录").arg(row.kept_id);
    } else if (known_contents.contains(content)) {
        row.status = Status::duplicate;
        row.reason = QStringLiteral("与已有的一条记录完全相同（同一天、同一时间、同样的数值）");
    } else {
        row.status = Status::fresh;
        if (!row.kept_id.isEmpty())
            known_ids.insert(row.kept_id, true);
        known_contents.insert(content, true);
    }
}

bool ImportPlan::evaluate(const Progress& progress)
{
    std::vector<Row> rows;
    rows.reserve(table_.rows.size());
    // What each chosen child holds already, and what earlier rows bring.
    std::map<QString, QHash<QString, bool>> ids;
    std::map<QString, QHash<QString, bool>> contents;
    std::vector<QString> target(choices_.size());
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        const ChildChoice& choice = choices_[i];
        if (!choice.ready())
            continue;
        if (choice.kind == ChildChoice::Kind::new_child) {
            target[i] = QStringLiteral("new:") + QString::number(i);
            continue;
        }
        target[i] = choice.child_id;
        if (ids.count(choice.child_id))
            continue;
        auto& known_ids = ids[choice.child_id];
        auto& known_contents = contents[choice.child_id];
        for (const Record& record : records_of_(choice.child_id)) {
            known_ids.insert(record.id(), true);
            known_contents.insert(content_of(record), true);
        }
    }
    const int total = static_cast<int>(table_.rows.size()) - 1;
    for (std::size_t source = 1; source < table_.rows.size(); ++source) {
        const int child = child_of_source_[source];
        Row row = row_of(source, child);
        const auto index = static_cast<std::size_t>(child);
        if (row.status != Status::skipped && target[index].isEmpty())
            row.status = Status::waiting;
        else
            mark(row, target[index], ids, contents);
        rows.push_back(std::move(row));
        if (progress && source % 256 == 0 && !progress(static_cast<int>(source), total))
            return false;
    }
    rows_ = std::move(rows);
    return true;
}

ImportPlan::Counts ImportPlan::counts() const
{
    Counts counts;
    for (const Row& row : rows_) {
        switch (row.status) {
        case Status::fresh: ++counts.fresh; break;
        case Status::duplicate: ++counts.duplicate; break;
        case Status::skipped: ++counts.skipped; break;
        case Status::waiting: ++counts.waiting; break;
        }
    }
    return counts;
}

void ImportPlan::correct_date(std::size_t row, const QString& text)
{
    corrected_dates_.insert(rows_.at(row).source, text);
}
