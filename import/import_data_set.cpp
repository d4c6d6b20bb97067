#include "import/import_data_set.h"

#include "store/care_manager.h"
#include "store/child_id_rules.h"
#include "store/new_id.h"
#include "store/record_manager.h"
#include "store/store_error.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

const QString REGISTRY = QStringLiteral("children.json");

using Choice = ImportPlan::ChildChoice;

// The ids of the new children, the sheet's own where free: never one in use,
// nor one of a stray records or care file.
std::vector<QString> new_child_ids(const ImportPlan& plan, const std::vector<Child>& registry,
                                   const DataSnapshot& snapshot)
{
    QSet<QString> taken;
    for (const Child& child : registry)
        taken.insert(child.id().toLower());
    const auto is_taken = [&](const QString& id) {
        for (const QString& name : {RecordManager::records_file_name(id), CareManager::care_file_name(id)}) {
            if (snapshot.has_file_like(name) || file_taken(QDir(snapshot.data_dir()).filePath(name)))
                return true;
        }
        return taken.contains(id.toLower());
    };
    std::vector<QString> ids(plan.choices().size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Choice& choice = plan.choices()[i];
        if (choice.kind != Choice::Kind::new_child || choice.kept_id.isEmpty() || is_taken(choice.kept_id))
            continue;
        ids[i] = choice.kept_id;
        taken.insert(choice.kept_id.toLower());
    }
    IdSequence sequence([&](const QString& id) { return is_taken(id); });
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (plan.choices()[i].kind != Choice::Kind::new_child || !ids[i].isEmpty())
            continue;
        ids[i] = sequence.next();
        taken.insert(ids[i].toLower());
    }
    return ids;
}

// The row's mark on its record; false when the care file would not change.
bool set_mark(ChildCare& care, const QString& record_id, Cycloplegia mark)
{
    const bool present = care.has_mark(record_id);
    if (mark == Cycloplegia::unrecorded ? !present : present && care.mark(record_id) == mark)
        return false;
    care.set_mark(record_id, mark);
    return true;
}

} // namespace

ImportDataSet::Result ImportDataSet::build(const ImportPlan& plan, const DataSnapshot& snapshot,
                                           const ImportPlan::Progress& progress)
{
    Result result;
    std::vector<Child> registry = snapshot.children();
    const std::vector<QString> new_ids = new_child_ids(plan, registry, snapshot);

    // Each file child's target id, and the registry with the new ones.
    std::vector<QString> target(plan.choices().size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        const Choice& choice = plan.choices()[i];
        if (!choice.ready())
            throw StoreError(QStringLiteral("还有孩子没有确定，没有导入任何数据"));
        if (choice.kind == Choice::Kind::existing) {
            target[i] = choice.child_id;
            continue;
        }
        target[i] = new_ids[i];
    }

    // The fresh rows of each child, in the sheet's order.
    std::map<QString, std::vector<const ImportPlan::Row*>> fresh;
    std::vector<QString> order;
    for (const ImportPlan::Row& row : plan.rows()) {
        if (row.status != ImportPlan::Status::fresh)
            continue;
        const QString& id = target[static_cast<std::size_t>(row.child)];
        if (!fresh.count(id))
            order.push_back(id);
        fresh[id].push_back(&row);
    }
    // A new child is added only when a record comes in for it.
    for (std::size_t i = 0; i < target.size(); ++i) {
        const Choice& choice = plan.choices()[i];
        if (choice.kind != Choice::Kind::new_child || !fresh.count(target[i]))
            continue;
        registry.push_back(ChildManager::make(target[i], choice.name.trimmed(), choice.gender, choice.birthday, choice.note));
        result.new_children.append(choice.name.trimmed());
    }

    const int total = static_cast<int>(plan.rows().size());
    int done = 0;
    std::map<QString, QByteArray> changed;
    if (!result.new_children.isEmpty())
        changed[REGISTRY] = ChildManager::file_bytes(registry);
    for (const QString& id : order) {
        std::vector<Record> existing = snapshot.records_of(id);
        // The sheet's marks decide each new record's, whatever a care file
        // held under its id; a sheet without them leaves the care files be.
        ChildCare care = plan.marks_exams() ? snapshot.care_of(id) : ChildCare();
        QSet<QString> ids;
        for (const Record& record : existing)
            ids.insert(record.id());
        const std::vector<const ImportPlan::Row*>& rows = fresh[id];
        for (const ImportPlan::Row* row : rows) {
            if (!row->kept_id.isEmpty())
                ids.insert(row->kept_id);
        }
        IdSequence sequence([&ids](const QString& candidate) { return ids.contains(candidate); });
        std::vector<Record> records;
        records.reserve(rows.size() + existing.size());
        bool marked = false;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (progress && ++done % 256 == 0 && !progress(done, total))
                return Result();
            Record record = (*it)->record;
            const QString record_id = (*it)->kept_id.isEmpty() ? sequence.next() : (*it)->kept_id;
            record.set("id", record_id);
            records.push_back(std::move(record));
            if (plan.marks_exams())
                marked = set_mark(care, record_id, (*it)->mark) || marked;
        }
        result.records += static_cast<int>(rows.size());
        std::move(existing.begin(), existing.end(), std::back_inserter(records));
        changed[RecordManager::records_file_name(id)] = RecordManager::file_bytes(records);
        if (marked)
            changed[CareManager::care_file_name(id)] = CareManager::file_bytes(care);
    }

    for (const DataFile& file : snapshot.files()) {
        const auto found = changed.find(file.name);
        if (found == changed.end()) {
            result.files.push_back(file);
        } else {
            result.files.push_back({file.name, found->second});
            changed.erase(found);
        }
    }
    for (auto& [name, bytes] : changed)
        result.files.push_back({name, bytes});
    // The registry first, as DataFiles lists a folder.
    std::stable_sort(result.files.begin(), result.files.end(), [](const DataFile& a, const DataFile& b) {
        return a.name == REGISTRY && b.name != REGISTRY;
    });
    return result;
}
