#pragma once

#include <QString>

#include <vector>

// The label indices that get a date text under the chart: every
// max(1, count / 6)-th one from the first, and the last one as well, even when
// it lies so close to the previous one that the two texts overlap.
std::vector<int> date_label_indices(int label_count);

// The text shown for one label: a date "yyyy-MM-dd" loses its year and the
// hyphen after it ("MM-dd"); a label of five characters or fewer stays whole.
// Characters are Unicode code points, so a label is never cut inside one.
QString date_label_text(const QString& label);
