#include "store/treatment.h"

#include "store/stored_date.h"

#include <utility>

const QString Treatment::ORTHO_K = QStringLiteral("角膜塑形镜");
const QString Treatment::BOTH_EYES = QStringLiteral("双眼");
const QString Treatment::RIGHT_EYE = QStringLiteral("右眼");
const QString Treatment::LEFT_EYE = QStringLiteral("左眼");

const QStringList& Treatment::kinds()
{
    static const QStringList kinds{QStringLiteral("低浓度阿托品"), ORTHO_K, QStringLiteral("离焦框架眼镜"),
                                   QStringLiteral("离焦软性接触镜"), QStringLiteral("重复低强度红光"),
                                   QStringLiteral("其他")};
    return kinds;
}

const QStringList& Treatment::eye_choices()
{
    static const QStringList eyes{BOTH_EYES, RIGHT_EYE, LEFT_EYE};
    return eyes;
}

Treatment::Treatment(StoredObject stored)
    : stored_(std::move(stored))
{
}

QString Treatment::id() const { return stored_.text_or("id", QString()); }
QString Treatment::kind() const { return stored_.text_or("kind", QString()); }
QString Treatment::detail() const { return stored_.text_or("detail", QString()); }
QString Treatment::eyes() const { return stored_.text_or("eyes", QString()); }
QString Treatment::start() const { return stored_.text_or("start", QString()); }
QString Treatment::end() const { return stored_.text_or("end", QString()); }
QString Treatment::note() const { return stored_.text_or("note", QString()); }
QDate Treatment::start_date() const { return stored_date(start()); }
QDate Treatment::end_date() const { return stored_date(end()); }

void Treatment::set_kind(const QString& kind) { stored_.set("kind", kind); }
void Treatment::set_detail(const QString& detail) { stored_.set("detail", detail); }
void Treatment::set_eyes(const QString& eyes) { stored_.set("eyes", eyes); }
void Treatment::set_start(const QString& start) { stored_.set("start", start); }
void Treatment::set_end(const QString& end) { stored_.set("end", end); }
void Treatment::set_note(const QString& note) { stored_.set("note", note); }
