#include "store/data_file_names.h"

#include "store/child_id_rules.h"

namespace {

const QString REGISTRY = QStringLiteral("children.json");
const QString RECORDS_PREFIX = QStringLiteral("records_");
const QString RECORDS_SUFFIX = QStringLiteral(".json");

} // namespace

bool is_data_file_name(const QString& name)
{
    if (name == REGISTRY)
        return true;
    if (!name.startsWith(RECORDS_PREFIX) || !name.endsWith(RECORDS_SUFFIX))
        return false;
    const QString child_id = name.mid(RECORDS_PREFIX.size(), name.size() - RECORDS_PREFIX.size() - RECORDS_SUFFIX.size());
    return child_id_can_name_a_file(child_id);
}
