/*
 * Answers the program's user-interface calls from one Screen in memory, so that a test can play
 * the user. Answers and dialog scripts are queued beforehand and taken from the front, one per
 * box; what was shown is recorded and read back afterwards. Boxes and dialogs run between
 * begin_modal and end_modal, which take the focus from the main window and give it back. With its
 * queue empty, a message box is cancelled, an input box gives empty text and a list dialog is
 * closed.
 */
#include <deque>
#include <map>

#include "platform/headless/headless.h"
#include "platform/ui.h"

namespace headless {

namespace {

struct List {
    std::vector<std::string> rows;
    // Counts from 1; 0 means no row. select_row stores any number unchecked, so list_selected_row
    // checks it against the rows.
    int selected = 0;
    bool suspended = false;
    int repaints = 0;
};

struct Screen {
    std::map<int, List> lists;
    std::map<int, std::string> texts;
    std::deque<int> message_answers;
    std::deque<std::string> input_answers;
    std::vector<MessageBoxShown> message_boxes;
    std::vector<InputBoxShown> input_boxes;
    int beeps = 0;
    std::deque<std::vector<DialogAction>> dialog_actions;
    std::vector<platform::ListDialog> list_dialogs;
    TextChanged text_changed = nullptr;
    MessageBoxHook message_box_shown = nullptr;
    void* message_box_context = nullptr;
};

Screen screen;

}  // namespace

void reset_window();  // platform/headless/window.cpp

// The three hooks outlive the wipe. reset_window comes last because it clears the text handler if
// a main window was open; called before the restore, that would be undone.
void reset() {
    const TextChanged handler = screen.text_changed;
    const MessageBoxHook shown = screen.message_box_shown;
    void* const shown_context = screen.message_box_context;
    screen = Screen{};
    screen.text_changed = handler;
    screen.message_box_shown = shown;
    screen.message_box_context = shown_context;
    reset_window();
}

// An unknown list number makes an empty list here. The reference is to the live rows and dies with
// reset().
const std::vector<std::string>& rows(int list) { return screen.lists[list].rows; }

void select_row(int list, int position) { screen.lists[list].selected = position; }

std::string text(int control) {
    const auto it = screen.texts.find(control);
    return it == screen.texts.end() ? std::string() : it->second;
}

bool redraw_suspended(int list) { return screen.lists[list].suspended; }
int repaints(int list) { return screen.lists[list].repaints; }

void queue_message_answer(int answer) { screen.message_answers.push_back(answer); }
void queue_input_answer(std::string answer) { screen.input_answers.push_back(std::move(answer)); }
void clear_message_answers() { screen.message_answers.clear(); }

const std::vector<MessageBoxShown>& message_boxes() { return screen.message_boxes; }
const std::vector<InputBoxShown>& input_boxes() { return screen.input_boxes; }
int beeps() { return screen.beeps; }

void on_text_changed(TextChanged handler) { screen.text_changed = handler; }
void on_message_box(MessageBoxHook hook, void* context) {
    screen.message_box_shown = hook;
    screen.message_box_context = context;
}

void queue_dialog_actions(std::vector<DialogAction> actions) { screen.dialog_actions.push_back(std::move(actions)); }
const std::vector<platform::ListDialog>& list_dialogs() { return screen.list_dialogs; }

}  // namespace headless

namespace platform {

using headless::screen;

void list_add_row(int list, std::string_view text) { screen.lists[list].rows.emplace_back(text); }

void list_insert_row(int list, int position, std::string_view text) {
    auto& rows = screen.lists[list].rows;
    // Positions run from 1 to one past the end: with 3 rows, 4 appends and 5 is ignored.
    if (position < 1 || position > static_cast<int>(rows.size()) + 1) return;
    rows.insert(rows.begin() + (position - 1), std::string(text));
}

void list_delete_row(int list, int position) {
    auto& l = screen.lists[list];
    if (position < 1 || position > static_cast<int>(l.rows.size())) return;
    l.rows.erase(l.rows.begin() + (position - 1));
    // As a real list box does: the selection goes with its row.
    if (l.selected == position) {
        l.selected = 0;
    } else if (l.selected > position) {
        // The rows below move up, and the selection with them: with row 4 selected, deleting row 2
        // makes it 3, still the same text.
        --l.selected;
    }
}

int list_row_count(int list) { return static_cast<int>(screen.lists[list].rows.size()); }

std::string list_selected_row(int list) {
    const auto& l = screen.lists[list];
    if (l.selected < 1 || l.selected > static_cast<int>(l.rows.size())) return {};
    return l.rows[static_cast<std::size_t>(l.selected - 1)];
}

void list_suspend_redraw(int list) { screen.lists[list].suspended = true; }

void list_resume_redraw(int list) {
    auto& l = screen.lists[list];
    l.suspended = false;
    ++l.repaints;
}

void set_control_text(int control, std::string_view text) {
    // Stored before the handler runs, so that control_text gives it the new text. The handler is
    // called even when the text is the same as before.
    screen.texts[control] = std::string(text);
    if (screen.text_changed) screen.text_changed(control);
}

std::string control_text(int control) { return headless::text(control); }

int message_box(std::string_view text, std::string_view title, unsigned style) {
    headless::begin_modal();
    // Stands when no answer is queued: with 6 queued and two boxes shown, the first gets 6 and the
    // second id_cancel.
    int answer = id_cancel;
    if (!screen.message_answers.empty()) {
        answer = screen.message_answers.front();
        screen.message_answers.pop_front();
    }
    screen.message_boxes.push_back({std::string(text), std::string(title), style, answer});
    // Still inside the modal bracket, with the answer already in the record. A later box may move
    // the records, so the reference is good for this call only.
    if (screen.message_box_shown) screen.message_box_shown(screen.message_box_context, screen.message_boxes.back());
    headless::end_modal();
    return answer;
}

std::string input_box(std::string_view caption, std::string_view prompt, std::string_view initial) {
    headless::begin_modal();
    std::string answer;
    if (!screen.input_answers.empty()) {
        // Cut to 255 characters, so a queued 300 loses its last 45; the record below holds the cut
        // text.
        answer = screen.input_answers.front().substr(0, 255);
        screen.input_answers.pop_front();
    }
    screen.input_boxes.push_back({std::string(caption), std::string(prompt), std::string(initial), answer});
    headless::end_modal();
    return answer;
}

void default_beep() { ++screen.beeps; }

namespace {

void play_list_dialog(const ListDialog& dialog, ListDialogHandler handler, void* context);

}  // namespace

// Kept apart from play_list_dialog so that an early return there still reaches end_modal.
void run_list_dialog(const ListDialog& dialog, ListDialogHandler handler, void* context) {
    headless::begin_modal();
    play_list_dialog(dialog, handler, context);
    headless::end_modal();
}

namespace {

void play_list_dialog(const ListDialog& dialog, ListDialogHandler handler, void* context) {
    screen.list_dialogs.push_back(dialog);
    std::vector<headless::DialogAction> actions;
    if (!screen.dialog_actions.empty()) {
        // Taken off the queue before it plays, so a dialog opened by the handler gets the next
        // script.
        actions = std::move(screen.dialog_actions.front());
        screen.dialog_actions.pop_front();
    }
    int selected = 0;
    for (const auto& action : actions) {
        bool ended = false;
        switch (action.kind) {
        case headless::DialogAction::select: {
            selected = action.value;
            // A number outside the lines still notifies, with empty text: 5 in a dialog of 3
            // lines, for example.
            const bool valid = selected >= 1 && selected <= static_cast<int>(dialog.lines.size());
            ended = handler(context, ListDialogEvent::list_notified, 0, valid ? dialog.lines[static_cast<std::size_t>(selected - 1)] : "");
            break;
        }
        case headless::DialogAction::press:
            ended = handler(context, ListDialogEvent::button, action.value, "");
            break;
        case headless::DialogAction::close:
            ended = handler(context, ListDialogEvent::close, 0, "");
            break;
        }
        if (ended) return;
    }
    // A script that runs out without the handler ending the dialog, or no script at all, comes to
    // a close whose result no longer matters.
    handler(context, ListDialogEvent::close, 0, "");
}

}  // namespace

}  // namespace platform
