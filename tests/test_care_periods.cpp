// The rates before, during and after each treatment, worked out by hand from
// the exams below, and the exact arithmetic beneath them.
#include "compute/care_periods.h"
#include "compute/care_text.h"

#include <QTest>

#include <initializer_list>

namespace {

struct Exam {
    const char* id;
    const char* date;
    const char* axl[2];
    const char* sphere[2];
    const char* cylinder[2];
    Cycloplegia mark;
};

// SE = S + C / 2; the marks are 是 but for r2 (unrecorded) and r5 (否).
//   id  date        AXL R/L       SE R / L
//   r1  2020-01-10  23.50 23.40   -0.75  -0.50
//   r2  2020-07-10  23.62 23.50   -1.00  -0.75
//   r3  2021-01-10  23.74 23.60   -1.25  -1.00
//   r4  2021-07-12  23.80 23.66   -1.25  -1.00   (-1.125 - 0.25 / 2)
//   r5  2022-01-10  23.85 23.70   -1.50  -1.25
//   r6  2022-07-11  23.88 23.73   -1.625 -1.25
const Exam EXAMS[] = {
    {"r1", "2020-01-10", {"23.50", "23.40"}, {"-0.50", "-0.25"}, {"-0.50", "-0.50"}, Cycloplegia::yes},
    {"r2", "2020-07-10", {"23.62", "23.50"}, {"-0.75", "-0.50"}, {"-0.50", "-0.50"}, Cycloplegia::unrecorded},
    {"r3", "2021-01-10", {"23.74", "23.60"}, {"-1.00", "-0.75"}, {"-0.50", "-0.50"}, Cycloplegia::yes},
    {"r4", "2021-07-12", {"23.80", "23.66"}, {"-1.125", "-0.75"}, {"-0.25", "-0.50"}, Cycloplegia::yes},
    {"r5", "2022-01-10", {"23.85", "23.70"}, {"-1.25", "-1.00"}, {"-0.50", "-0.50"}, Cycloplegia::no},
    {"r6", "2022-07-11", {"23.88", "23.73"}, {"-1.25", "-1.00"}, {"-0.75", "-0.50"}, Cycloplegia::yes},
};

// Stored newest first, as the records file keeps them.
std::vector<Record> records()
{
    std::vector<Record> stored;
    for (const Exam& exam : EXAMS) {
        Record record;
        record.set("date", QString::fromUtf8(exam.date));
        for (int eye = 0; eye < 2; ++eye) {
            const std::string suffix = eye == 0 ? "_right" : "_left";
            record.set("sphere" + suffix, QString::fromUtf8(exam.sphere[eye]));
            record.set("cylinder" + suffix, QString::fromUtf8(exam.cylinder[eye]));
            record.set("axl" + suffix, QString::fromUtf8(exam.axl[eye]));
        }
        record.set("id", QString::fromUtf8(exam.id));
        stored.insert(stored.begin(), record);
    }
    return stored;
}

struct Given {
    const char* kind;
    const char* detail;
    const char* eyes;
    const char* start;
    const char* end;
};

ChildCare care_of(const QList<QStringList>& treatments)
{
    ChildCare care;
    for (const Exam& exam : EXAMS)
        care.set_mark(QString::fromUtf8(exam.id), exam.mark);
    int number = 0;
    for (const QStringList& given : treatments) {
        StoredObject stored;
        stored.set("id", QStringLiteral("t%1").arg(++number));
        Treatment treatment(stored);
        treatment.set_kind(given.value(0));
        treatment.set_detail(given.value(1));
        treatment.set_eyes(given.value(2));
        treatment.set_start(given.value(3));
        treatment.set_end(given.value(4));
        care.treatments.push_back(treatment);
    }
    return care;
}

// Every period as the report shows it: its title, then its lines.
QStringList shown(const CareReport& report, const ChildCare& care)
{
    QStringList lines;
    for (const CarePeriod& period : report.periods) {
        lines << period_title(period, care) << period_lines(period);
        if (!cycloplegia_note(period).isEmpty())
            lines << cycloplegia_note(period);
    }
    return lines;
}

const QString ATROPINE = QStringLiteral("低浓度阿托品");
const QString ORTHO_K = QStringLiteral("角膜塑形镜");
const QString RED_LIGHT = QStringLiteral("重复低强度红光");

} // namespace

class TestCarePeriods : public QObject {
    Q_OBJECT

private slots:
    // Days between the two exams compared; rate = change * 365.25 / days,
    // rounded once to hundredths, a tie away from zero:
    //   r1 -> r2: 182 days, AXL +0.12 / +0.10 -> +0.2408 / +0.2007, SE -0.25 -> -0.5017
    //   r2 -> r4: 367 days, AXL +0.18 / +0.16 -> +0.1791 / +0.1592, SE -0.25 -> -0.2488
    //   r3 -> r4: 183 days, AXL +0.06 -> +0.1198, SE 0
    //   r3 -> r6: 547 days, AXL +0.14 / +0.13 -> +0.0935 / +0.0868, SE -0.375 / -0.25 -> -0.2504 / -0.1669
    //   r1 -> r3: 366 days, AXL +0.24 / +0.20 -> +0.2395 / +0.1996, SE -0.50 -> -0.4990
    //   r2 -> r6: 731 days, AXL +0.26 / +0.23 -> +0.1299 / +0.1149, SE -0.625 / -0.50 -> -0.3123 / -0.2498
    //   r1 -> r6: 913 days, AXL left +0.33 -> +0.1320, SE left -0.75 -> -0.3000
    //   r5 -> r6: 182 days, AXL +0.03 -> +0.0602, SE -0.125 / 0 -> -0.2509 / 0
    void periods_data()
    {
        QTest::addColumn<QList<QStringList>>("treatments");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no treatment") << QList<QStringList>{} << QStringList{};

        const QStringList before_ongoing = {
            "开始治疗前（2020-01-10 至 2021-01-09，2 次检查）",
            "右眼：眼轴 +0.24 mm/年（2020-01-10 至 2020-07-10，2 次检查）；等效球镜 -0.50 D/年（2020-01-10 至 2020-07-10，2 次检查）",
            "左眼：眼轴 +0.20 mm/年（2020-01-10 至 2020-07-10，2 次检查）；等效球镜 -0.50 D/年（2020-01-10 至 2020-07-10，2 次检查）",
            "等效球镜所依据的检查中，2020-07-10 未标记为散瞳验光。",
        };
        QTest::newRow("one ongoing")
            << QList<QStringList>{{ATROPINE, "0.01%", "双眼", "2021-01-10", ""}}
            << before_ongoing + QStringList{
                   "低浓度阿托品 0.01%，双眼（2021-01-10 起，进行中，4 次检查）",
                   "右眼：眼轴 +0.09 mm/年（2021-01-10 至 2022-07-11，4 次检查）；等效球镜 -0.25 D/年（2021-01-10 至 2022-07-11，4 次检查）",
                   "左眼：眼轴 +0.09 mm/年（2021-01-10 至 2022-07-11，4 次检查）；等效球镜 -0.17 D/年（2021-01-10 至 2022-07-11，4 次检查）",
               };

        // Before it, one exam alone: the period has no figure.
        QTest::newRow("one ended, a period with one exam")
            << QList<QStringList>{{ATROPINE, "0.01%", "双眼", "2020-07-10", "2021-07-12"}}
            << QStringList{
                   "开始治疗前（2020-01-10 至 2020-07-09，1 次检查）",
                   "未评估：这一时期只有 1 次检查",
                   "低浓度阿托品 0.01%，双眼（2020-07-10 至 2021-07-12，3 次检查）",
                   "右眼：眼轴 +0.18 mm/年（2020-07-10 至 2021-07-12，3 次检查）；等效球镜 -0.25 D/年（2020-07-10 至 2021-07-12，3 次检查）",
                   "左眼：眼轴 +0.16 mm/年（2020-07-10 至 2021-07-12，3 次检查）；等效球镜 -0.25 D/年（2020-07-10 至 2021-07-12，3 次检查）",
                   "等效球镜所依据的检查中，2020-07-10 未标记为散瞳验光。",
                   "低浓度阿托品 0.01% 停用后（2021-07-13 起，2 次检查）",
                   "右眼：眼轴 +0.06 mm/年（2022-01-10 至 2022-07-11，2 次检查）；等效球镜 -0.25 D/年（2022-01-10 至 2022-07-11，2 次检查）",
                   "左眼：眼轴 +0.06 mm/年（2022-01-10 至 2022-07-11，2 次检查）；等效球镜 0.00 D/年（2022-01-10 至 2022-07-11，2 次检查）",
                   "等效球镜所依据的检查中，2022-01-10 未标记为散瞳验光。",
               };

        // Red light on the right eye within a course of atropine; the
        // periods follow their first days.
        QTest::newRow("two overlapping")
            << QList<QStringList>{{ATROPINE, "0.01%", "双眼", "2020-07-01", ""}, {RED_LIGHT, "", "右眼", "2021-01-01", "2021-12-31"}}
            << QStringList{
                   "开始治疗前（2020-01-10 至 2020-06-30，1 次检查）",
                   "未评估：这一时期只有 1 次检查",
                   "低浓度阿托品 0.01%，双眼（2020-07-01 起，进行中，5 次检查）",
                   "右眼：眼轴 +0.13 mm/年（2020-07-10 至 2022-07-11，5 次检查）；等效球镜 -0.31 D/年（2020-07-10 至 2022-07-11，5 次检查）",
                   "左眼：眼轴 +0.11 mm/年（2020-07-10 至 2022-07-11，5 次检查）；等效球镜 -0.25 D/年（2020-07-10 至 2022-07-11，5 次检查）",
                   "等效球镜所依据的检查中，2020-07-10 未标记为散瞳验光。",
                   "重复低强度红光，右眼（2021-01-01 至 2021-12-31，2 次检查）",
                   "右眼：眼轴 +0.12 mm/年（2021-01-10 至 2021-07-12，2 次检查）；等效球镜 0.00 D/年（2021-01-10 至 2021-07-12，2 次检查）",
                   "重复低强度红光 停用后（2022-01-01 起，2 次检查）",
                   "右眼：眼轴 +0.06 mm/年（2022-01-10 至 2022-07-11，2 次检查）；等效球镜 -0.25 D/年（2022-01-10 至 2022-07-11，2 次检查）",
                   "等效球镜所依据的检查中，2022-01-10 未标记为散瞳验光。",
               };

        QTest::newRow("ortho-k")
            << QList<QStringList>{{ORTHO_K, "", "双眼", "2021-01-01", ""}}
            << QStringList{
                   "开始治疗前（2020-01-10 至 2020-12-31，2 次检查）",
                   before_ongoing.at(1),
                   before_ongoing.at(2),
                   before_ongoing.at(3),
                   "角膜塑形镜，双眼（2021-01-01 起，进行中，4 次检查）",
                   "右眼：眼轴 +0.09 mm/年（2021-01-10 至 2022-07-11，4 次检查）；等效球镜未评估：戴角膜塑形镜时验光测得的是塑形后的角膜，等效球镜不反映眼球的增长",
                   "左眼：眼轴 +0.09 mm/年（2021-01-10 至 2022-07-11，4 次检查）；等效球镜未评估：戴角膜塑形镜时验光测得的是塑形后的角膜，等效球镜不反映眼球的增长",
               };

        // 2021-07-12 + 6 months is 2022-01-12, after r5.
        QTest::newRow("exams closer than six months")
            << QList<QStringList>{{ATROPINE, "0.05%", "双眼", "2021-07-12", "2022-01-10"}}
            << QStringList{
                   "开始治疗前（2020-01-10 至 2021-07-11，3 次检查）",
                   "右眼：眼轴 +0.24 mm/年（2020-01-10 至 2021-01-10，3 次检查）；等效球镜 -0.50 D/年（2020-01-10 至 2021-01-10，3 次检查）",
                   "左眼：眼轴 +0.20 mm/年（2020-01-10 至 2021-01-10，3 次检查）；等效球镜 -0.50 D/年（2020-01-10 至 2021-01-10，3 次检查）",
                   "低浓度阿托品 0.05%，双眼（2021-07-12 至 2022-01-10，2 次检查）",
                   "未评估：这一时期有数值的第一次和最后一次检查相隔不到6个月",
                   "低浓度阿托品 0.05% 停用后（2022-01-11 起，1 次检查）",
                   "未评估：这一时期只有 1 次检查",
               };

        // A treatment before the first exam, and one begun after the last.
        QTest::newRow("no exams in a period")
            << QList<QStringList>{{"其他", "眼保健操", "左眼", "2019-03-01", "2019-09-01"}}
            << QStringList{
                   "开始治疗前（2019-02-28 之前，没有检查）",
                   "未评估：这一时期没有检查",
                   "其他 眼保健操，左眼（2019-03-01 至 2019-09-01，没有检查）",
                   "未评估：这一时期没有检查",
                   "其他 眼保健操 停用后（2019-09-02 起，6 次检查）",
                   "左眼：眼轴 +0.13 mm/年（2020-01-10 至 2022-07-11，6 次检查）；等效球镜 -0.30 D/年（2020-01-10 至 2022-07-11，6 次检查）",
               };
    }

    // A figure rests on the decimals as typed, rounded once: in doubles,
    // 24.02 - 24.00 is 0.0199999999999996, and the first rate would show
    // as +0.00. Two exams `days` apart within one treatment.
    void figures_are_exact_data()
    {
        QTest::addColumn<QStringList>("earlier"); // AXL, sphere, cylinder
        QTest::addColumn<QStringList>("later");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        const QString any_se = QStringLiteral("等效球镜 0.00 D/年");
        QTest::newRow("0.02 in four years is 0.005, a tie")
            << QStringList{"24.00", "-1", "0"} << QStringList{"24.02", "-1", "0"} << 1461 << "眼轴 +0.01 mm/年";
        QTest::newRow("0.04 in eight years, a tie too")
            << QStringList{"24.00", "-1", "0"} << QStringList{"24.04", "-1", "0"} << 2922 << "眼轴 +0.01 mm/年";
        QTest::newRow("the same falling")
            << QStringList{"24.02", "-1", "0"} << QStringList{"24.00", "-1", "0"} << 1461 << "眼轴 -0.01 mm/年";
        QTest::newRow("just below the tie")
            << QStringList{"24.00", "-1", "0"} << QStringList{"24.02", "-1", "0"} << 1462 << "眼轴 0.00 mm/年";
        // 0.5 * 365.25 / 731 = 0.24983.
        QTest::newRow("an exponent") << QStringList{"2.4e1", "-1", "0"} << QStringList{"24.5", "-1", "0"} << 731
                                     << "眼轴 +0.25 mm/年";
        // -1.255 - (-1.25) = -0.005 in 365 days: -0.0050034 a year.
        QTest::newRow("SE just past half a hundredth")
            << QStringList{"24", "-1.25", "0"} << QStringList{"24", "-1.13", "-0.25"} << 365 << "等效球镜 -0.01 D/年";
        // -1.275 - (-1.255) = -0.02 in four years: -0.005 a year, away from zero.
        QTest::newRow("SE tie") << QStringList{"24", "-1.13", "-0.25"} << QStringList{"24", "-1.15", "-0.25"} << 1461
                                << "等效球镜 -0.01 D/年";
        QTest::newRow("SE that is no number")
            << QStringList{"24", "-1.00", "x"} << QStringList{"24", "-1.00", "0"} << 365
            << "等效球镜未评估：这一时期有等效球镜数值的检查不到两次";
    }

    void figures_are_exact()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, later);
        QFETCH(int, days);
        QFETCH(QString, expected);
        const QDate first(2020, 1, 1);
        std::vector<Record> two;
        for (const auto& [date, values] : {std::pair{first.addDays(days), later}, std::pair{first, earlier}}) {
            Record record;
            record.set("date", date.toString(Qt::ISODate));
            record.set("axl_right", values.at(0));
            record.set("sphere_right", values.at(1));
            record.set("cylinder_right", values.at(2));
            record.set("id", date.toString(Qt::ISODate));
            two.push_back(record);
        }
        const ChildCare care = care_of({{QStringLiteral("其他"), "", "右眼", "2019-06-01", ""}});
        const CareReport report = care_report(two, care, QDate(2010, 1, 1), QDate(2031, 1, 1));
        QCOMPARE(report.periods.size(), std::size_t(2));
        const QStringList lines = period_lines(report.periods[1]);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.at(0).contains(expected), qPrintable(lines.at(0)));
    }

    void periods()
    {
        QFETCH(QList<QStringList>, treatments);
        QFETCH(QStringList, expected);
        const ChildCare care = care_of(treatments);
        const CareReport report = care_report(records(), care, QDate(2014, 1, 1), QDate(2022, 12, 1));
        QCOMPARE(shown(report, care), expected);
        QCOMPARE(report.periods.empty(), treatments.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCarePeriods)
#include "test_care_periods.moc"
