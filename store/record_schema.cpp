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

Field known_as(Field field, std::initializer_list<const char*> variants)
{
    for (const char* variant : variants)
        field.variants.append(QString::fromUtf8(variant));
    return field;
}

std::vector<Field> all_fields()
{
    Field correction = single("correction_method", "矫正方式", Kind::choice, "", REFRACTION_PAGE, ACUITY_GROUP);
    correction.choices = QStringList{QStringLiteral("请选择矫正方式"), QStringLiteral("框架眼镜"), QStringLiteral("隐形眼镜"),
                          QStringLiteral("角膜塑形镜"), QStringLiteral("未矫正")};
    // The other names are those of Chinese exam sheets and optometry print-outs
    // (OD/OS, S/C/A, AL), matched after letter case, spaces, brackets and
    // units are set aside.
    return {
        known_as(single("date", "检查日期", Kind::date, "", QString(), COMMON_GROUP),
                 {"日期", "检查日", "就诊日期", "验光日期", "date", "exam date"}),
        known_as(single("time", "检查时间", Kind::time, "", QString(), COMMON_GROUP), {"时间", "time"}),
        known_as(single("location", "检查地点", Kind::line, "请输入检查地点", QString(), COMMON_GROUP),
                 {"地点", "医院", "检查医院", "检查机构", "location", "place"}),
        known_as(single("doctor", "检查医生", Kind::line, "请输入检查医生", QString(), COMMON_GROUP),
                 {"医生", "验光师", "doctor"}),
        known_as(correction, {"矫正", "矫正方法", "correction"}),
        known_as(charted(eye_pair("naked", "裸眼远视力", "", "如：4.6", "如：4.8", REFRACTION_PAGE, ACUITY_GROUP),
                         "裸眼视力", "#4A90E2"),
                 {"裸眼视力", "裸眼", "远视力", "视力", "UCVA", "VA"}),
        known_as(eye_pair("corrected", "戴镜远视力", "", "如：5.0", "如：5.0", REFRACTION_PAGE, ACUITY_GROUP),
                 {"戴镜视力", "矫正视力", "矫正远视力", "最佳矫正视力", "BCVA", "CVA"}),
        known_as(charted(eye_pair("sphere", "球镜 (S)", "D", "-1.25", "+0.50", REFRACTION_PAGE, REFRACTION_GROUP),
                         "球镜(近视/远视)", "#4CAF50"),
                 {"球镜", "球镜度", "球镜度数", "度数", "SPH", "DS", "S"}),
        known_as(charted(eye_pair("cylinder", "柱镜 (C)", "D", "-0.50", "-0.75", REFRACTION_PAGE, REFRACTION_GROUP),
                         "散光", "#FF9800"),
                 {"柱镜", "柱镜度", "柱镜度数", "散光", "散光度数", "CYL", "DC", "C"}),
        known_as(eye_pair("axis", "轴位 (A)", "°", "0-180", "0-180", REFRACTION_PAGE, REFRACTION_GROUP),
                 {"轴位", "轴向", "散光轴位", "AXIS", "AX", "A"}),
        known_as(eye_pair("iop", "眼压 (IOP)", "mmHg", "mmHg", "mmHg", REFRACTION_PAGE, PRESSURE_GROUP),
                 {"眼压", "IOP"}),
        known_as(single("pd", "瞳距 (PD)", Kind::line, "请输入瞳距 (mm)", REFRACTION_PAGE, QString(), "mm"),
                 {"瞳距", "PD"}),
        known_as(charted(eye_pair("axl", "眼轴长(AXL)", "mm", "mm", "mm", BIOMETRY_PAGE, BIOMETRY_GROUP), "眼轴",
                         "#E91E63"),
                 {"眼轴", "眼轴长", "眼轴长度", "AXL", "AL"}),
        known_as(eye_pair("k1", "角膜曲率(K1)", "D", "D", "D", BIOMETRY_PAGE, BIOMETRY_GROUP), {"K1"}),
        known_as(eye_pair("k2", "角膜曲率(K2)", "D", "D", "D", BIOMETRY_PAGE, BIOMETRY_GROUP), {"K2"}),
        known_as(eye_pair("delta_k", "角膜散光(ΔK)", "D", "D", "D", BIOMETRY_PAGE, BIOMETRY_GROUP),
                 {"角膜散光", "ΔK", "AST"}),
        known_as(eye_pair("wtw", "白到白(WTW)", "mm", "mm", "mm", BIOMETRY_PAGE, BIOMETRY_GROUP),
                 {"白到白", "角膜直径", "WTW"}),
        known_as(eye_pair("pd_bio", "瞳孔直径(PD)", "mm", "mm", "mm", BIOMETRY_PAGE, BIOMETRY_GROUP),
                 {"瞳孔直径", "瞳孔"}),
        known_as(eye_pair("cct", "中央角膜厚度(CCT)", "μm", "μm", "μm", BIOMETRY_PAGE, BIOMETRY_GROUP),
                 {"中央角膜厚度", "角膜厚度", "CCT"}),
        known_as(eye_pair("rt", "视网膜厚度(RT)", "μm", "μm", "μm", BIOMETRY_PAGE, BIOMETRY_GROUP),
                 {"视网膜厚度", "RT"}),
        known_as(single("notes", "备注", Kind::notes, "请输入备注信息", QString(), QStringLiteral("备注")),
                 {"说明", "notes", "note", "remarks"}),
    };
}

QStringList utf8_list(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

const QStringList& RecordSchema::right_eye_marks()
{
    static const QStringList marks = utf8_list({"右眼", "右", "OD", "RE", "R", "right"});
    return marks;
}

const QStringList& RecordSchema::left_eye_marks()
{
    static const QStringList marks = utf8_list({"左眼", "左", "OS", "LE", "L", "left"});
    return marks;
}

const std::vector<RecordSchema::OtherColumn>& RecordSchema::other_columns()
{
    using Column = OtherColumn::Kind;
    static const std::vector<OtherColumn> columns = {
        {Column::child_name, utf8_list({"孩子姓名", "姓名", "孩子", "名字", "儿童姓名", "学生姓名", "name"})},
        {Column::child_id, utf8_list({"孩子编号", "child id"})},
        {Column::record_id, utf8_list({"记录编号", "record id"})},
        {Column::gender, utf8_list({"性别", "gender", "sex"})},
        {Column::birthday, utf8_list({"出生日期", "生日", "出生年月日", "birthday", "date of birth"})},
        {Column::child_note, utf8_list({"孩子备注"})},
        {Column::dilation, utf8_list({"散瞳验光", "散瞳"})},
    };
    return columns;
}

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
