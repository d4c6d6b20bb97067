// What the fuzz targets of the import readers check of the plan over a
// sheet they read: every row gets a status, the counts add up, and every
// record it would store has all the record's fields.
#include "import_plan_check.h"

#include "import/caption_match.h"
#include "import/import_plan.h"
#include "store/record_schema.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& detail = QByteArray())
{
    std::fprintf(stderr, "import plan fuzz check failed: %s\n%s\n", what, detail.constData());
    std::abort();
}

void check(bool condition, const char* what, const QByteArray& detail = QByteArray())
{
    if (!condition)
        fail(what, detail);
}

} // namespace

void check_import_plan(const SheetTable& table)
{
    std::vector<ColumnTarget> mapping;
    for (const QString& caption : table.rows.front())
        mapping.push_back(CaptionMatch::target_of(caption));
    ImportPlan plan(table, mapping, {}, [](const QString&) { return std::vector<Record>(); });
    for (std::size_t i = 0; i < plan.choices().size(); ++i) {
        if (plan.choices()[i].kind == ImportPlan::ChildChoice::Kind::unresolved) {
            ImportPlan::ChildChoice choice = plan.new_child_for(i);
            choice.name = QStringLiteral("小明");
            choice.gender = QStringLiteral("男");
            plan.choose(i, choice);
        }
    }
    if (!plan.evaluate())
        fail("the plan stopped without being asked to");
    check(plan.rows().size() == table.rows.size() - 1, "the plan lost or made rows");
    const ImportPlan::Counts counts = plan.counts();
    check(counts.fresh + counts.duplicate + counts.skipped + counts.waiting == static_cast<int>(plan.rows().size()),
          "the counts do not add up");
    for (const ImportPlan::Row& row : plan.rows()) {
        if (row.status != ImportPlan::Status::fresh)
            continue;
        for (const QString& key : RecordSchema::stored_keys())
            check(row.record.has(key.toStdString()), "a record to store lacks a field", key.toUtf8());
    }
}

