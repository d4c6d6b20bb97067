#include "support/export_fixture.h"

#include "support/data_files.h"

const QString XIAOMING_ID = QStringLiteral("20240105093000");
const QString XIAOHONG_ID = QStringLiteral("20240105093100");

const QByteArray EXPORT_REGISTRY = R"json([
  {
    "id": "20240105093000",
    "name": "小明",
    "gender": "男",
    "birthday": "2016-03-15",
    "note": ""
  },
  {
    "id": "20240105093100",
    "name": "王,\"小红\"",
    "gender": "女",
    "birthday": "2018-07-01",
    "note": "戴角膜塑形镜"
  }
])json";

// The newer record first, as the program stores them; the older one has a
// number where a text belongs, as in a file edited by hand, and lacks keys.
const QByteArray XIAOMING_RECORDS = R"json([
  {
    "date": "2024-09-02",
    "time": "10:15",
    "location": "市眼科医院",
    "doctor": "李医生",
    "correction_method": "框架眼镜",
    "naked_right": "4.6",
    "naked_left": "4.8",
    "corrected_right": "5.0",
    "corrected_left": "5.0",
    "sphere_right": "-1.25",
    "sphere_left": "+0.50",
    "cylinder_right": "-0.50",
    "cylinder_left": "-0.75",
    "axis_right": "180",
    "axis_left": "5",
    "iop_right": "15",
    "iop_left": "16",
    "pd": "58",
    "axl_right": "24.12",
    "axl_left": "23.90",
    "k1_right": "42.5",
    "k1_left": "42.75",
    "k2_right": "43.5",
    "k2_left": "43.25",
    "delta_k_right": "1.0",
    "delta_k_left": "0.5",
    "wtw_right": "11.8",
    "wtw_left": "11.9",
    "pd_bio_right": "4.1",
    "pd_bio_left": "4.0",
    "cct_right": "540",
    "cct_left": "545",
    "rt_right": "250",
    "rt_left": "252",
    "notes": "第一行\n第二行",
    "id": "20240902101600"
  },
  {
    "date": "2024-01-05",
    "time": "09:30",
    "naked_right": 4.8,
    "sphere_right": "-0.75",
    "axl_right": "23.80",
    "axl_left": "23.70",
    "notes": "=HYPERLINK(\"http://example.com\")",
    "id": "20240105093500"
  }
])json";

const QByteArray XIAOHONG_RECORDS = R"json([
  {
    "date": "2024-03-01",
    "time": "08:00",
    "location": "社区医院, 二楼",
    "doctor": "@张",
    "correction_method": "角膜塑形镜",
    "sphere_right": "-",
    "sphere_left": "-2+3",
    "notes": "他说\"好\"",
    "id": "20240301080500"
  }
])json";

void write_export_fixture()
{
    write_data_file(QStringLiteral("children.json"), EXPORT_REGISTRY);
    write_data_file(QStringLiteral("records_") + XIAOMING_ID + QStringLiteral(".json"), XIAOMING_RECORDS);
    write_data_file(QStringLiteral("records_") + XIAOHONG_ID + QStringLiteral(".json"), XIAOHONG_RECORDS);
}
