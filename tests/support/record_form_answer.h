#pragma once

#include "support/modal_answerer.h"

#include <QString>

#include <functional>
#include <memory>

class RecordDialog;

// What the record form showed, and how it was left.
struct SeenForm {
    bool shown = false;
    QString title;
    QString child_id;
    // Whether the form became the active window (the date and time fields
    // take digits only then).
    bool active = false;
    // The box that submitting opened: "成功", or "错误" when storing failed.
    std::shared_ptr<SeenBox> box;
    // Once that box was answered: was the form still open, and what it held.
    bool open_after_submit = false;
    QString naked_right_after_submit;
};

// How the form is left once filled in.
enum class Ending { submit, cancel, close, submit_then_cancel };

// The rows of a _data() table for the ways of leaving the form unsaved: the
// cancel button and closing the window, in an int column "ending".
void add_unsaved_ending_rows();

// Answers the next modal window as the record form: once it is the active
// window `fill` types into it; then it is submitted (and the box that follows
// answered with OK), cancelled, closed, or submitted and then cancelled. A
// form that a plain submit leaves open is rejected, so that a failing test
// does not wait for ever. A changed form left unsaved asks whether what was
// typed may go: that question is answered Yes without being shown.
std::shared_ptr<SeenForm> answer_record_form(const std::function<void(RecordDialog*)>& fill, Ending ending);
