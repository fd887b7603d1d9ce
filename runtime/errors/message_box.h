// Message boxes: the one way the runtime shows a dialog. A box is modal to
// the calling thread only; the other threads keep running while it waits.
#pragma once

#include <cstdint>

#include "runtime/platform/dialog.h"

// Style flags.
constexpr uint32_t BOX_OK = DIALOG_OK;
constexpr uint32_t BOX_YES_NO = DIALOG_YES_NO;
constexpr uint32_t BOX_SYSTEM_MODAL = DIALOG_SYSTEM_MODAL;

// Answers.
constexpr int32_t ANSWER_OK = DIALOG_ANSWER_OK;
constexpr int32_t ANSWER_YES = DIALOG_ANSWER_YES;
constexpr int32_t ANSWER_NO = DIALOG_ANSWER_NO;

// Shows a box with that caption and (multi-line) text and returns the button
// pressed.
int32_t message_box_show(const char* text, const char* caption, uint32_t style);

// "Alert" box with an OK button, for internal failures of the display side.
void alert_text(const char* text);
// An alert_text of the integer in decimal.
void alert_number(int32_t value);

// Stands in for the platform dialog when set (headless runs and tests):
// receives each box and returns its answer. Set before the threads start.
using message_box_responder_fn = int32_t (*)(const char* text, const char* caption, uint32_t style);
extern message_box_responder_fn message_box_responder;
