#include "platform/system/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes its name into a shared record when it is destroyed.
class TRecorder : public TComponent {
public:
    TRecorder(TComponent* AOwner, std::string Name, std::vector<std::string>& Destroyed)
        : TComponent(AOwner), FName(std::move(Name)), FDestroyed(Destroyed)
    {
    }
    ~TRecorder() override { FDestroyed.push_back(FName); }

private:
    std::string FName;
    std::vector<std::string>& FDestroyed;
};

TEST(Component, AnOwnerReleasesWhatItOwnsLastCreatedFirst)
{
    std::vector<std::string> destroyed;
    auto owner = std::make_unique<TRecorder>(nullptr, "owner", destroyed);
    new TRecorder(owner.get(), "a", destroyed);
    auto* b = new TRecorder(owner.get(), "b", destroyed);
    new TRecorder(b, "b1", destroyed); // owned by an owned component
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(b->ComponentCount(), 1);
    EXPECT_EQ(b->Owner(), owner.get());
    EXPECT_EQ(owner->Owner(), nullptr);

    owner.reset();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"owner", "b", "b1", "a"}));
}

TEST(Component, AComponentReleasedEarlyLeavesItsOwnersList)
{
    std::vector<std::string> destroyed;
    {
        TComponent owner(nullptr);
        new TRecorder(&owner, "a", destroyed);
        auto* b = new TRecorder(&owner, "b", destroyed);
        new TRecorder(&owner, "c", destroyed);
        ASSERT_EQ(owner.ComponentCount(), 3);

        delete b; // released by its creator before the owner goes
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(destroyed, std::vector<std::string>{"b"});
    }
    // Each of the others is released exactly once (a second release of "b"
    // would show here, and under the address sanitizer).
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "c", "a"}));
}

} // namespace
