#pragma once

#include "platform/ui/MessageBoxes.h"

#include <memory>
#include <vector>

// Puts itself in place of the application's message boxes for its lifetime:
// records every box and answers with Answer, showing nothing.
class TBoxRecorder {
public:
    TBoxRecorder()
    {
        auto Boxes = std::make_unique<TRecordingBoxes>(*this);
        FPrevious = ReplaceMessageBoxes(std::move(Boxes));
    }
    ~TBoxRecorder() { ReplaceMessageBoxes(std::move(FPrevious)); }
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    std::vector<TMessageBox> Shown;
    TModalResult Answer = TModalResult::Ok;

private:
    class TRecordingBoxes : public IMessageBoxes {
    public:
        explicit TRecordingBoxes(TBoxRecorder& Owner) : FOwner(Owner) {}
        TModalResult Show(const TMessageBox& Box) override
        {
            FOwner.Shown.push_back(Box);
            return FOwner.Answer;
        }

    private:
        TBoxRecorder& FOwner;
    };

    std::unique_ptr<IMessageBoxes> FPrevious;
};
