#include "support/one_child_files.h"

const QString ONE_CHILD_ID = QStringLiteral("20260101080000");
const QString ONE_RECORD_ID = QStringLiteral("20260301090000");
const QString ONE_CHILD_RECORDS_NAME = QStringLiteral("records_20260101080000.json");

const QByteArray ONE_CHILD_REGISTRY = R"([
  {
    "id": "20260101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2018-05-01",
    "note": "左眼弱"
  }
])";

const QByteArray ONE_CHILD_RECORDS = R"([
  {
    "date": "2026-03-01",
    "time": "09:00",
    "naked_right": "4.8",
    "naked_left": "4.6",
    "notes": "复查",
    "id": "20260301090000"
  }
])";
