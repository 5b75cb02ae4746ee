#pragma once

// The seven rows an update test writes: new texts in every text row, and the
// track number, year and genre given.
#include "core/PropertyRows.h"

#include <cstddef>
#include <string>
#include <utility>

inline TPropertyValues NewRowValues(std::string Track = "3", std::string Year = "2001", std::string Genre = "Rock")
{
    TPropertyValues V;
    V[static_cast<std::size_t>(TPropertyRow::Track)] = std::move(Track);
    V[static_cast<std::size_t>(TPropertyRow::Title)] = "New Title";
    V[static_cast<std::size_t>(TPropertyRow::Artist)] = "New Artist";
    V[static_cast<std::size_t>(TPropertyRow::Album)] = "New Album";
    V[static_cast<std::size_t>(TPropertyRow::Year)] = std::move(Year);
    V[static_cast<std::size_t>(TPropertyRow::Genre)] = std::move(Genre);
    V[static_cast<std::size_t>(TPropertyRow::Comment)] = "New Comment";
    return V;
}
