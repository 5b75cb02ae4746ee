/*
 * Installs its own OnLoad and OnUpdate handlers on a tag component. They keep this object's
 * address, so it must not be copied and must outlive the last event the component fires.
 */
#pragma once

#include <vector>

#include "tag/ID3TagV1.h"

// Counts the events a tag component fires and remembers their senders.
struct TagEvents {
    int Loads = 0;
    int Updates = 0;
    std::vector<TComponent*> Senders;

    explicit TagEvents(TID3TagV1& Tag)
    {
        Tag.OnLoad = [this](TComponent* Sender) {
            ++Loads;
            Senders.push_back(Sender);
        };
        Tag.OnUpdate = [this](TComponent* Sender) {
            ++Updates;
            Senders.push_back(Sender);
        };
    }

    TagEvents(const TagEvents&) = delete;
    TagEvents& operator=(const TagEvents&) = delete;

    void Reset()
    {
        Loads = Updates = 0;
        Senders.clear();
    }
};
