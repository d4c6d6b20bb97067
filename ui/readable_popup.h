#pragma once

class QComboBox;

// Makes the open list of `combo` draw its current entry readably. Under the
// theme the list is drawn like a menu in the box's own look, and the entry
// under the pointer comes out white on white; a plain item delegate draws it
// as the tables draw a selected row instead.
void use_readable_popup(QComboBox* combo);
