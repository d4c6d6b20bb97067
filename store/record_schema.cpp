#include "store/record_schema.h"

#include <QHash>

namespace {

using Field = RecordSchema::Field;
using Kind = Field::Kind;

const QString REFRACTION_PAGE = QStringLiteral("验光单");
const QString BIOMETRY_PAGE = QStringLiteral("生物测量数据");
const QString COMMON_GROUP = QStringLiteral("公共信息");
const QString ACUITY_GROUP = QStringLiteral("视力数据 (Visual Acuity)");
const QString REFRACTION_GROUP = QStringLiteral("验光数据 (Refraction)");
const QString PRESSURE_GROUP = QStringLiteral("眼压数据 (Intraocular Pressure)");
const QString BIOMETRY_GROUP = QStringLiteral("生物测量数据");

Field single(const char* key, const char* caption, Kind kind, const char* placeholder, const QString& page,
             const QString& group, const char* unit = "")
{
    Field field;
    field.key = QString::fromLatin1(key);
    field.caption = QString::fromUtf8(caption);
    field.unit = QString::fromUtf8(unit);
    field.placeholder = QString::fromUtf8(placeholder);
    field.page = page;
    field.group = group;
    field.kind = kind;
    return field;
}

Field eye_pair(const char* key, const char* caption, const char* unit, const char* right_placeholder,
               const char* left_placeholder, const QString& page, const QString& group)
{
    Field field = single(key, caption, Kind::line, right_placeholder, page, group, unit);
    field.left_placeholder = QString::fromUtf8(left_placeholder);
    field.eye_pair = true;
    return field;
}

Field charted(Field field, const char* trend, const char* colour)
{
    field.trend = QString::fromUtf8(trend);
    field.trend_colour = QString::fromLatin1(colour);
    return field;
}

std::vector<Field> all_fields()
{
    Field correction = single("correction_method", "矫正方式", Kind::choice, "", REFRACTION_PAGE, ACUITY_GROUP);
    correction.choices = QStringList{QStringLiteral("请选择矫正方式"), QStringLiteral("框架眼镜"), QStringLiteral("隐形眼镜"),
                          QStringLiteral("角膜塑形镜"), QStringLiteral("未矫正")};
    return {
        single("date", "检查日期", Kind::date, "", QString(), COMMON_GROUP),
        single("time", "检查时间", Kind::time, "", QString(), COMMON_GROUP),
        single("location", "检查地点", Kind::line, "请输入检查地点", QString(), COMMON_GROUP),
        single("doctor", "检查医生", Kind::line, "请输入检查医生", QString(), COMMON_GROUP),
        correction,
        charted(eye_pair("naked", "裸眼远视力", "", "如：4.6", "如：4.8", REFRACTION_PAGE, ACUITY_GROUP), "裸眼视力",
                "#4A90E2"),
        eye_pair("corrected", "戴镜远视力", "", "如：5.0", "如：5.0", REFRACTION_PAGE, ACUITY_GROUP),
        charted(eye_pair("sphere", "球镜 (S)", "D", "-1.25", "+0.50", REFRACTION_PAGE, REFRACTION_GROUP),
                "球镜(近视/远视)", "#4CAF50"),
        charted(eye_pair("cylinder", "柱镜 (C)", "D", "-0.50", "-0.75", REFRACTION_PAGE, REFRACTION_GROUP), "散光",
                "#FF9800"),
        eye_pair("axis", "轴位 (A)", "°", "0-180", "0-180", REFRACTION_PAGE, REFRACTION_GROUP),
        eye_pair("iop", "眼压 (IOP)", "mmHg", "mmHg", "mmHg", REFRACTION_PAGE, PRESSURE_GROUP),
        single("pd", "瞳距 (PD)", Kind::line, "请输入瞳距 (mm)", REFRACTION_PAGE, QString(), "mm"),
        charted(eye_pair("axl", "眼轴长(AXL)", "mm", "mm", "mm", BIOMETRY_PAGE, BIOMETRY_GROUP), "眼轴", "#E91E63"),
        eye_pair("k1", "角膜曲率(K1)", "D", "D", "D", BIOMETRY_PAGE, BIOMETRY_GROUP),
        eye_pair("k2", "角膜曲率(K2)", "D", "D", "D", BIOMETRY_PAGE, BIOMETRY_GROUP),
        eye_pair("delta_k", "角膜散光(ΔK)", "D", "D", "D", BIOMETRY_PAGE, BIOMETRY_GROUP),
        eye_pair("wtw", "白到白(WTW)", "mm", "mm", "mm", BIOMETRY_PAGE, BIOMETRY_GROUP),
        eye_pair("pd_bio", "瞳孔直径(PD)", "mm", "mm", "mm", BIOMETRY_PAGE, BIOMETRY_GROUP),
        eye_pair("cct", "中央角膜厚度(CCT)", "μm", "μm", "μm", BIOMETRY_PAGE, BIOMETRY_GROUP),
        eye_pair("rt", "视网膜厚度(RT)", "μm", "μm", "μm", BIOMETRY_PAGE, BIOMETRY_GROUP),
        single("notes", "备注", Kind::notes, "请输入备注信息", QString(), QStringLiteral("备注")),
    };
}

} // namespace

const QString RecordSchema::RIGHT_SUFFIX = QStringLiteral("_right");
const QString RecordSchema::LEFT_SUFFIX = QStringLiteral("_left");

QStringList RecordSchema::Field::stored_keys() const
{
    if (!eye_pair)
        return {key};
    return {key + RIGHT_SUFFIX, key + LEFT_SUFFIX};
}

const std::vector<RecordSchema::Field>& RecordSchema::fields()
{
    static const std::vector<Field> table = all_fields();
    return table;
}

const QStringList& RecordSchema::stored_keys()
{
    static const QStringList keys = [] {
        QStringList all;
        for (const Field& field : fields())
            all += field.stored_keys();
        return all;
    }();
    return keys;
}

const RecordSchema::Field* RecordSchema::field_of(const QString& stored_key)
{
    static const QHash<QString, const Field*> by_key = [] {
        QHash<QString, const Field*> table;
        for (const Field& field : fields()) {
            for (const QString& key : field.stored_keys())
                table.insert(key, &field);
        }
        return table;
    }();
    return by_key.value(stored_key, nullptr);
}
