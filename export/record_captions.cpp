#include "export/record_captions.h"

#include "store/record_manager.h"

#include <QHash>

namespace {

struct Naming {
    const char* measure;
    const char* unit;
};

// Keyed by the stored key with any eye suffix taken off.
const QHash<QString, Naming>& namings()
{
    static const QHash<QString, Naming> table = {
        {QStringLiteral("date"), {"检查日期", ""}},
        {QStringLiteral("time"), {"检查时间", ""}},
        {QStringLiteral("location"), {"检查地点", ""}},
        {QStringLiteral("doctor"), {"检查医生", ""}},
        {QStringLiteral("correction_method"), {"矫正方式", ""}},
        {QStringLiteral("naked"), {"裸眼远视力", ""}},
        {QStringLiteral("corrected"), {"戴镜远视力", ""}},
        {QStringLiteral("sphere"), {"球镜 (S)", "D"}},
        {QStringLiteral("cylinder"), {"柱镜 (C)", "D"}},
        {QStringLiteral("axis"), {"轴位 (A)", "°"}},
        {QStringLiteral("iop"), {"眼压 (IOP)", "mmHg"}},
        {QStringLiteral("pd"), {"瞳距 (PD)", "mm"}},
        {QStringLiteral("axl"), {"眼轴长(AXL)", "mm"}},
        {QStringLiteral("k1"), {"角膜曲率(K1)", "D"}},
        {QStringLiteral("k2"), {"角膜曲率(K2)", "D"}},
        {QStringLiteral("delta_k"), {"角膜散光(ΔK)", "D"}},
        {QStringLiteral("wtw"), {"白到白(WTW)", "mm"}},
        {QStringLiteral("pd_bio"), {"瞳孔直径(PD)", "mm"}},
        {QStringLiteral("cct"), {"中央角膜厚度(CCT)", "μm"}},
        {QStringLiteral("rt"), {"视网膜厚度(RT)", "μm"}},
        {QStringLiteral("notes"), {"备注", ""}},
        {QStringLiteral("id"), {"记录编号", ""}},
    };
    return table;
}

const QString RIGHT = QStringLiteral("_right");
const QString LEFT = QStringLiteral("_left");

QString without_eye(const QString& key)
{
    if (key.endsWith(RIGHT))
        return key.chopped(RIGHT.size());
    if (key.endsWith(LEFT))
        return key.chopped(LEFT.size());
    return key;
}

} // namespace

const QStringList& RecordCaptions::stored_keys()
{
    static const QStringList keys = RecordManager::field_keys() + QStringList{QStringLiteral("id")};
    return keys;
}

QString RecordCaptions::measure(const QString& key)
{
    const auto found = namings().constFind(without_eye(key));
    return found == namings().constEnd() ? key : QString::fromUtf8(found->measure);
}

QString RecordCaptions::unit(const QString& key)
{
    const auto found = namings().constFind(without_eye(key));
    return found == namings().constEnd() ? QString() : QString::fromUtf8(found->unit);
}

QString RecordCaptions::caption(const QString& key)
{
    if (key.endsWith(RIGHT))
        return measure(key) + QStringLiteral(" 右眼");
    if (key.endsWith(LEFT))
        return measure(key) + QStringLiteral(" 左眼");
    return measure(key);
}
