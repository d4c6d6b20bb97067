#pragma once

#include "store/child_manager.h"

#include <QStringList>

#include <vector>

// The entries of the child selectors of the growth report and the export
// dialog, in registry order: each child's name, and where another child has
// the same name, its birthday beside it ("小明（2014-05-31）"), so that a
// parent can tell the two apart. Children alike in both are numbered
// ("小明（2014-05-31，第 2 个）"). The tabs' selectors show names alone.
QStringList child_labels(const std::vector<Child>& children);
