#include "edit_history.h"

void EditHistory::record(EditStep step)
{
    if (step.empty()) {
        return;
    }
    done_.push_back(std::move(step));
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
