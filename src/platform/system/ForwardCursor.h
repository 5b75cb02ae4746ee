#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

// The common part of the iterators that walk a text one item at a time and
// end at std::default_sentinel: the increments, the comparison with the
// sentinel and the value access. Derived supplies three private members,
// reached through friendship with this base:
//   void Advance();       // moves to the next item, or past the last one
//   bool AtEnd() const;   // true past the last item
//   Current() const;      // the item: a value, or a const reference
// Each operator casts to Derived itself, with no helper in between, so that
// the compiler makes the same machine code as for a hand-written iterator (a
// layer of helpers changed GCC's inlining and code layout).
template <class Derived, class Value>
class TForwardCursor {
public:
    using value_type = Value;
    using difference_type = std::ptrdiff_t;

    decltype(auto) operator*() const { return static_cast<const Derived&>(*this).Current(); }
    // Only for items handed out by reference. A template, so that the
    // condition is checked where it is used, when Derived is complete.
    template <class D = Derived>
    const Value* operator->() const requires std::is_lvalue_reference_v<decltype(std::declval<const D&>().Current())>
    {
        return &static_cast<const D&>(*this).Current();
    }
    Derived& operator++()
    {
        static_cast<Derived&>(*this).Advance();
        return static_cast<Derived&>(*this);
    }
    Derived operator++(int)
    {
        Derived old = static_cast<Derived&>(*this);
        static_cast<Derived&>(*this).Advance();
        return old;
    }
    bool operator==(std::default_sentinel_t) const { return static_cast<const Derived&>(*this).AtEnd(); }
};
