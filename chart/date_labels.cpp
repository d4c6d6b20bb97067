#include "chart/date_labels.h"

#include <QVector>

#include <algorithm>

std::vector<int> date_label_indices(int label_count)
{
    std::vector<int> indices;
    if (label_count <= 0)
        return indices;
    const int every = std::max(1, label_count / 6);
    for (int i = 0; i < label_count; i += every)
        indices.push_back(i);
    if (indices.back() != label_count - 1)
        indices.push_back(label_count - 1);
    return indices;
}

QString date_label_text(const QString& label)
{
    constexpr int YEAR_PREFIX = 5;
    const QVector<uint> code_points = label.toUcs4();
    if (code_points.size() <= YEAR_PREFIX)
        return label;
    const QVector<uint> rest = code_points.mid(YEAR_PREFIX);
    return QString::fromUcs4(rest.constData(), rest.size());
}
