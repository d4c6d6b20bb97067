#include "bench_data.h"

#include "store/data_dir.h"
#include "store/date_formats.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <iterator>
#include <stdexcept>

namespace {

const char* const NAMES[] = {"王小明", "李思思", "张子涵", "刘一诺", "陈雨桐", "杨浩然", "赵欣怡", "黄俊杰"};
const char* const PLACES[] = {"市儿童医院眼科", "区妇幼保健院", "爱尔眼科医院", "学校体检中心"};
const char* const DOCTORS[] = {"王医生", "李主任", "周医生", "陈医生"};
const char* const CORRECTIONS[] = {"框架眼镜", "角膜塑形镜", "未矫正", "隐形眼镜"};

// Deterministic pseudo-random numbers, so every run measures the same files.
unsigned mix(unsigned a, unsigned b)
{
    unsigned x = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return x;
}

std::string fixed(double value, int decimals, bool sign)
{
    std::string text = QString::number(value, 'f', decimals).toStdString();
    if (sign && value >= 0)
        text.insert(text.begin(), '+');
    return text;
}

// "4.6", "-1.25", "23.41": what a parent types from a printed report.
std::string measure(unsigned seed, double low, double high, int decimals, bool sign = false)
{
    const double t = static_cast<double>(seed % 1000) / 999.0;
    double value = low + (high - low) * t;
    if (decimals == 2)
        value = static_cast<int>(value * 4) / 4.0; // quarter dioptres
    return fixed(value, decimals, sign);
}

} // namespace

BenchData::BenchData(int children, int records_per_child)
    : children_(children)
    , records_per_child_(records_per_child)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary directory");
    generate(dir_.path(), children, records_per_child);
}

void BenchData::activate() const
{
    DATA_DIR = dir_.path();
}

QString BenchData::file(const QString& name) const
{
    return QDir(dir_.path()).filePath(name);
}

QString BenchData::records_file(int child) const
{
    return file(QStringLiteral("records_") + child_id(child) + QStringLiteral(".json"));
}

QString BenchData::child_id(int child)
{
    return QDateTime(QDate(2023, 9, 1), QTime(8, 0)).addSecs(child).toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString BenchData::child_name(int child)
{
    const int count = static_cast<int>(std::size(NAMES));
    const QString name = QString::fromUtf8(NAMES[child % count]);
    return child < count ? name : name + QString::number(child / count + 1);
}

Json BenchData::record(int child, int index, int records_per_child)
{
    const auto r = [child, index](unsigned salt) { return mix(static_cast<unsigned>(child * 100003 + index), salt); };
    const QDate date = QDate(2012, 1, 1).addDays(7 * (records_per_child - 1 - index));
    Json record = Json::object();
    record["date"] = date.toString(DATE_FORMAT).toStdString();
    const QTime time(8 + static_cast<int>(r(1) % 10), 15 * static_cast<int>(r(2) % 4));
    record["time"] = time.toString(TIME_FORMAT).toStdString();
    record["location"] = PLACES[r(3) % std::size(PLACES)];
    record["doctor"] = DOCTORS[r(4) % std::size(DOCTORS)];
    record["correction_method"] = CORRECTIONS[r(5) % std::size(CORRECTIONS)];
    const char* const eyes[] = {"_right", "_left"};
    struct Range {
        const char* key;
        double low, high;
        int decimals;
        bool sign;
    };
    const Range before_pd[] = {{"naked", 4.0, 5.2, 1, false}, {"corrected", 4.8, 5.3, 1, false},
                               {"sphere", -4.0, 1.0, 2, true}, {"cylinder", -2.0, 0.0, 2, true},
                               {"axis", 0, 180, 0, false},     {"iop", 10, 21, 1, false}};
    const Range after_pd[] = {{"axl", 22.0, 26.0, 2, false}, {"k1", 41.0, 45.0, 2, false},
                              {"k2", 42.0, 46.0, 2, false},  {"delta_k", 0.25, 2.0, 2, false},
                              {"wtw", 11.0, 12.5, 1, false}, {"pd_bio", 3.0, 6.0, 1, false},
                              {"cct", 500, 580, 0, false},   {"rt", 250, 300, 0, false}};
    unsigned salt = 10;
    const auto put = [&](const Range& range) {
        for (const char* eye : eyes)
            record[std::string(range.key) + eye] =
                measure(r(++salt), range.low, range.high, range.decimals, range.sign);
    };
    for (const Range& range : before_pd)
        put(range);
    record["pd"] = measure(r(++salt), 52, 64, 0);
    for (const Range& range : after_pd)
        put(range);
    record["notes"] = r(40) % 3 == 0 ? "建议三个月后复查。\n注意户外活动。" : "";
    const QDateTime created = QDateTime(date, QTime(20, 0)).addSecs(index % 60);
    record["id"] = created.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    return record;
}

Json BenchData::new_record_fields()
{
    Json record = BenchData::record(0, 0, 1);
    record.erase("id");
    record["date"] = "2024-05-20";
    return record;
}

void BenchData::generate(const QString& folder, int children, int records_per_child)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create " + folder.toStdString());
    Json registry = Json::array();
    for (int child = 0; child < children; ++child) {
        Json entry = Json::object();
        entry["id"] = child_id(child).toStdString();
        entry["name"] = child_name(child).toStdString();
        entry["gender"] = child % 2 == 0 ? "男" : "女";
        entry["birthday"] = QDate(2014, 3, 1).addDays(97 * child).toString(DATE_FORMAT).toStdString();
        entry["note"] = child % 3 == 0 ? "近视防控中" : "";
        registry.push_back(std::move(entry));

        Json records = Json::array();
        for (int index = 0; index < records_per_child; ++index)
            records.push_back(record(child, index, records_per_child));
        const QString name = QStringLiteral("records_") + child_id(child) + QStringLiteral(".json");
        write_file(QDir(folder).filePath(name), QByteArray::fromStdString(records.dump(2)));
    }
    write_file(QDir(folder).filePath(QStringLiteral("children.json")), QByteArray::fromStdString(registry.dump(2)));
}

QByteArray BenchData::read_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

Json BenchData::parse_file(const QString& path)
{
    const QByteArray bytes = read_file(path);
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

void BenchData::write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
