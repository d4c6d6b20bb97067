#include "store/data_file_names.h"

#include "store/child_id_rules.h"

namespace {

const QString REGISTRY = QStringLiteral("children.json");
const QString RECORDS_PREFIX = QStringLiteral("records_");
const QString CARE_PREFIX = QStringLiteral("care_");
const QString SUFFIX = QStringLiteral(".json");

// "<prefix><id>.json" with an id that can name a file.
bool is_child_file_name(const QString& name, const QString& prefix)
{
    if (!name.startsWith(prefix) || !name.endsWith(SUFFIX))
        return false;
    return child_id_can_name_a_file(name.mid(prefix.size(), name.size() - prefix.size() - SUFFIX.size()));
}

} // namespace

bool is_care_file_name(const QString& name)
{
    return is_child_file_name(name, CARE_PREFIX);
}

bool is_data_file_name(const QString& name)
{
    return name == REGISTRY || is_child_file_name(name, RECORDS_PREFIX) || is_child_file_name(name, CARE_PREFIX);
}
