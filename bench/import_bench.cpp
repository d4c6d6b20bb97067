// I1 and I2: an import of 10,000 rows for 20 children, from a CSV file and
// from an .xlsx workbook, into a data folder where the 20 children have 100
// records each. I1 reaches the preview (the file read, the columns and the
// children matched, every row worked out, duplicates looked up); I2 goes on
// to the end (the new data set with a care file for each child's marks, the
// backup beside the data folder, the staging folder and the journaled swap). The floor of both is a plain parse
// of the same file: the CSV decoded and split at its commas and lines, the
// workbook unzipped and its shared strings and sheet walked with
// QXmlStreamReader, keeping every text.
#include "bench_data.h"
#include "fixtures.h"

#include "import/caption_match.h"
#include "import/csv_reader.h"
#include "import/data_snapshot.h"
#include "import/import_data_set.h"
#include "import/import_plan.h"
#include "import/import_swap.h"
#include "import/xlsx_reader.h"
#include "store/data_dir.h"
#include "store/record_schema.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

constexpr int CHILDREN = 20;
constexpr int ROWS = 10000;
constexpr int EXISTING_RECORDS = 100;

// The columns of a clinic's sheet: name, date, time, then both eyes of
// sphere, cylinder, axis, naked acuity and axial length, a note and the
// 散瞳验光 mark, which takes each child's care file into the import.
const char* const CAPTIONS[] = {"孩子姓名", "检查日期", "检查时间", "右眼球镜", "左眼球镜", "柱镜(右)", "柱镜(左)",
                                "轴位 右",  "轴位 左",  "裸眼视力(右)", "裸眼视力(左)", "眼轴 右", "眼轴 左", "备注",
                                "散瞳验光"};
constexpr int COLUMNS = static_cast<int>(std::size(CAPTIONS));

QStringList row_cells(int row)
{
    const int child = row % CHILDREN;
    const QDate date = QDate(2010, 1, 1).addDays(row / CHILDREN * 3);
    const auto dioptres = [row](int offset) { return QString::number(-0.25 * ((row + offset) % 24), 'f', 2); };
    return {BenchData::child_name(child), date.toString(Qt::ISODate),
            QStringLiteral("%1:%2").arg(8 + row % 9, 2, 10, QLatin1Char('0')).arg(row % 60, 2, 10, QLatin1Char('0')),
            dioptres(0), dioptres(3), dioptres(5), dioptres(7), QString::number(row % 180), QString::number((row + 90) % 180),
            QString::number(4.0 + (row % 11) / 10.0, 'f', 1), QString::number(4.1 + (row % 9) / 10.0, 'f', 1),
            QString::number(22.0 + (row % 300) / 100.0, 'f', 2), QString::number(22.1 + (row % 290) / 100.0, 'f', 2),
            row % 7 == 0 ? QStringLiteral("复查，医生建议三个月后再来") : QString(),
            row % 3 == 0 ? QStringLiteral("是") : row % 3 == 1 ? QStringLiteral("否") : QString()};
}

QByteArray csv_file()
{
    QStringList captions;
    for (const char* caption : CAPTIONS)
        captions.append(QString::fromUtf8(caption));
    QString text = captions.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int row = 0; row < ROWS; ++row)
        text += row_cells(row).join(QLatin1Char(',')) + QStringLiteral("\r\n");
    // As Excel saves a CSV on a Chinese Windows.
    return QTextCodec::codecForName("GB18030")->fromUnicode(text);
}

// A workbook as Excel writes one: texts in the shared strings, numbers with
// the styles that show their decimals, dates as serial numbers.
QByteArray xlsx_file()
{
    QStringList strings;
    QHash<QString, int> index;
    const auto shared = [&](const QString& text) {
        if (!index.contains(text)) {
            index.insert(text, strings.size());
            strings.append(text);
        }
        return index.value(text);
    };
    QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">";
    for (int column = 0; column < COLUMNS; ++column)
        sheet += "<c t=\"s\"><v>" + QByteArray::number(shared(QString::fromUtf8(CAPTIONS[column]))) + "</v></c>";
    sheet += "</row>";
    for (int row = 0; row < ROWS; ++row) {
        const QStringList cells = row_cells(row);
        sheet += "<row r=\"" + QByteArray::number(row + 2) + "\">";
        sheet += "<c t=\"s\"><v>" + QByteArray::number(shared(cells[0])) + "</v></c>";
        sheet += "<c s=\"1\"><v>" + QByteArray::number(QDate(1899, 12, 30).daysTo(QDate::fromString(cells[1], Qt::ISODate))) + "</v></c>";
        sheet += "<c t=\"s\"><v>" + QByteArray::number(shared(cells[2])) + "</v></c>";
        for (int column = 3; column < 13; ++column)
            sheet += "<c s=\"" + QByteArray(column >= 9 && column < 11 ? "3" : column < 7 || column >= 11 ? "2" : "0") + "\"><v>"
                + QByteArray::number(cells[column].toDouble(), 'g', 17) + "</v></c>";
        for (int column = 13; column < COLUMNS; ++column) {
            const QByteArray letter(1, static_cast<char>('A' + column));
            if (!cells[column].isEmpty())
                sheet += "<c r=\"" + letter + QByteArray::number(row + 2) + "\" t=\"s\"><v>"
                    + QByteArray::number(shared(cells[column])) + "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString& text : strings)
        sst += "<si><t>" + text.toHtmlEscaped().toUtf8() + "</t></si>";
    sst += "</sst>";
    const std::pair<const char*, QByteArray> parts[] = {
        {"xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"检查\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/styles.xml", "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.00\"/><numFmt numFmtId=\"165\" "
                          "formatCode=\"0.0\"/></numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                          "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", sst},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot make the workbook");
    for (const auto& [name, content] : parts) {
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name))) || part.write(content) != content.size())
            throw std::runtime_error("cannot write the workbook");
        part.close();
    }
    zip.close();
    return bytes;
}

struct ImportScene {
    ImportScene()
    {
        data = root.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        BenchData::generate(data, CHILDREN, EXISTING_RECORDS);
        for (const QString& name : QDir(data).entryList(QDir::Files))
            original.insert(name, BenchData::read_file(QDir(data).filePath(name)));
        csv = root.filePath(QStringLiteral("检查.csv"));
        xlsx = root.filePath(QStringLiteral("检查.xlsx"));
        BenchData::write_file(csv, csv_file());
        BenchData::write_file(xlsx, xlsx_file());
        DATA_DIR = data;
    }

    // The data folder as it was, and nothing beside it.
    void put_back() const
    {
        for (const QString& name : QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (name != QLatin1String("data"))
                QDir(root.filePath(name)).removeRecursively();
        }
        for (const QString& name : QDir(data).entryList(QDir::Files)) {
            if (!original.contains(name))
                QFile::remove(QDir(data).filePath(name));
        }
        for (auto it = original.begin(); it != original.end(); ++it)
            BenchData::write_file(QDir(data).filePath(it.key()), it.value());
    }

    QTemporaryDir root;
    QString data;
    QString csv;
    QString xlsx;
    QMap<QString, QByteArray> original;
};

ImportScene& scene()
{
    ImportScene& scene = Fixtures::get<ImportScene>("import", [] { return std::make_shared<ImportScene>(); });
    DATA_DIR = scene.data;
    return scene;
}

SheetTable sheet_of(const QString& path)
{
    return path.endsWith(QLatin1String(".xlsx")) ? XlsxReader::open(path).sheet() : CsvReader::read(path);
}

// Up to the preview, as the dialog gets there with every column and child
// matched by itself.
std::unique_ptr<ImportPlan> preview(const QString& path, const DataSnapshot& snapshot)
{
    SheetTable table = sheet_of(path);
    std::vector<ColumnTarget> mapping;
    for (const QString& caption : table.rows.front())
        mapping.push_back(CaptionMatch::target_of(caption));
    auto plan = std::make_unique<ImportPlan>(std::move(table), std::move(mapping), snapshot.children(),
                                             [&snapshot](const QString& id) { return snapshot.records_of(id); });
    if (!plan->evaluate() || plan->counts().fresh != ROWS)
        throw std::runtime_error("the preview is not what the benchmark expects");
    return plan;
}

void preview_ours(benchmark::State& state, const QString& (*file)(const ImportScene&))
{
    const ImportScene& s = scene();
    for (auto _ : state) {
        const DataSnapshot snapshot = DataSnapshot::read(s.data);
        benchmark::DoNotOptimize(preview(file(s), snapshot));
    }
}

void import_ours(benchmark::State& state, const QString& (*file)(const ImportScene&))
{
    const ImportScene& s = scene();
    for (auto _ : state) {
        const DataSnapshot snapshot = DataSnapshot::read(s.data);
        const auto plan = preview(file(s), snapshot);
        const std::vector<DataFile> files = ImportDataSet::build(*plan, snapshot).files;
        const auto is_care = [](const DataFile& entry) { return entry.name.startsWith(QLatin1String("care_")); };
        if (std::count_if(files.begin(), files.end(), is_care) != CHILDREN)
            throw std::runtime_error("the import does not bring the marks in");
        ImportSwap::run(files, snapshot.files(), s.data);
        state.PauseTiming();
        s.put_back();
        state.ResumeTiming();
    }
}

std::vector<QString> plain_csv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read");
    const QString text = QTextCodec::codecForName("GB18030")->toUnicode(file.readAll());
    std::vector<QString> cells;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        for (const QString& cell : line.split(QLatin1Char(',')))
            cells.push_back(cell);
    }
    return cells;
}

std::vector<QString> plain_xlsx(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        throw std::runtime_error("cannot read");
    std::vector<QString> texts;
    for (const char* name : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        zip.setCurrentFile(QString::fromLatin1(name));
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot unzip");
        QXmlStreamReader xml(part.readAll());
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::Characters)
                texts.push_back(xml.text().toString());
        }
    }
    return texts;
}

void floor_of(benchmark::State& state, const QString& (*file)(const ImportScene&))
{
    const ImportScene& s = scene();
    const bool workbook = file(s).endsWith(QLatin1String(".xlsx"));
    for (auto _ : state)
        benchmark::DoNotOptimize(workbook ? plain_xlsx(file(s)) : plain_csv(file(s)));
}

const QString& csv_of(const ImportScene& s) { return s.csv; }
const QString& xlsx_of(const ImportScene& s) { return s.xlsx; }

[[maybe_unused]] const bool registered = [] {
    for (const auto& [kind, file] : {std::make_pair("csv", &csv_of), std::make_pair("xlsx", &xlsx_of)}) {
        const std::string name(kind);
        benchmark::RegisterBenchmark(("I1_preview_" + name + "/ours").c_str(), preview_ours, file)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("I1_preview_" + name + "/floor").c_str(), floor_of, file)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("I2_import_" + name + "/ours").c_str(), import_ours, file)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("I2_import_" + name + "/floor").c_str(), floor_of, file)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
