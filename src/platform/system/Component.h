#pragma once

#include <functional>
#include <vector>

// Base of every component: a component is constructed with an owner, and an
// owner releases, when it is destroyed, every component it still owns. A
// component released earlier leaves its owner's list. A null owner means the
// creator owns it (usually through std::unique_ptr).
class TComponent {
public:
    explicit TComponent(TComponent* AOwner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }

private:
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};

// A notification event: the handler receives the component that fired it.
using TNotifyEvent = std::function<void(TComponent* Sender)>;
