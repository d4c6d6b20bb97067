#include "compute/child_labels.h"


#include <QHash>

QStringList child_labels(const std::vector<Child>& children)
{
    QHash<QString, int> named;
    for (const Child& child : children)
        ++named[child.name()];

    // What tells a child apart: its birthday, where its name is shared.
    QStringList names;
    QStringList births;
    QHash<QString, int> alike;
    for (const Child& child : children) {
        const QString name = child.name();
        QString birth;
        if (named.value(name) > 1) {
            birth = child.birthday_text();
            if (birth.isEmpty())
                birth = QStringLiteral("未填生日");
            ++alike[name + QLatin1Char('\n') + birth];
        }
        names << name;
        births << birth;
    }

    QStringList labels;
    QHash<QString, int> numbered;
    for (int i = 0; i < names.size(); ++i) {
        if (births[i].isEmpty()) {
            labels << names[i];
            continue;
        }
        const QString both = names[i] + QLatin1Char('\n') + births[i];
        QString apart = births[i];
        if (alike.value(both) > 1)
            apart += QStringLiteral("，第 %1 个").arg(++numbered[both]);
        labels << names[i] + QStringLiteral("（") + apart + QStringLiteral("）");
    }
    return labels;
}
