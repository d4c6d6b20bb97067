#include "import/own_export.h"

#include "export/csv_table.h"
#include "export/record_captions.h"

bool OwnExport::is_own_export(const QStringList& captions)
{
    for (const QString& key : RecordCaptions::stored_keys()) {
        if (!captions.contains(RecordCaptions::caption(key)))
            return false;
    }
    return captions.contains(CsvTable::CHILD_NAME_CAPTION) && captions.contains(CsvTable::CHILD_ID_CAPTION);
}

QString OwnExport::unescaped(const QString& cell)
{
    if (cell.startsWith(QLatin1Char('\'')) && CsvTable::needs_apostrophe(cell.mid(1)))
        return cell.mid(1);
    return cell;
}
