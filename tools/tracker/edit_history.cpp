/*
 * Keeps two stacks of steps, done and undone: a recorded step goes on the first, and undo and redo
 * move the newest step across and return a copy for the caller to apply.
 */
#include "edit_history.h"

#include <algorithm>

void EditHistory::record(EditStep step)
{
    if (step.empty()) {
        return;
    }
    done_.push_back(std::move(step));
    undone_.clear();
}

void EditHistory::amend(EditStep step)
{
    if (done_.empty()) {
        record(std::move(step));
        return;
    }
    EditStep& last = done_.back();
    for (KeyEdit& edit : step) {
        auto same = std::find_if(last.begin(), last.end(),
                                 [&](const KeyEdit& e) { return e.track == edit.track && e.row == edit.row; });
        if (same == last.end()) {
            last.push_back(std::move(edit));
        } else {
            // The earlier "before" stays: a change from 1 to 2 amended by one from 2 to 3 becomes
            // 1 to 3, so one undo gives 1 again.
            same->after = edit.after;
            same->origin_after = edit.origin_after;
        }
    }
    undone_.clear();
}

std::optional<EditStep> EditHistory::undo()
{
    if (done_.empty()) {
        return std::nullopt;
    }
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return undone_.back();
}

std::optional<EditStep> EditHistory::redo()
{
    if (undone_.empty()) {
        return std::nullopt;
    }
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return done_.back();
}
