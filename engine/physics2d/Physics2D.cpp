#include "engine/physics2d/Physics2D.h"

#include <algorithm>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace pool {
namespace {

bool Live(const Collider2D& c) { return c.IsActiveAndEnabled() && !c.IsDestroyed(); }

enum class Phase2D { enter, stay, exit };

void Notify(Collider2D& self, Collider2D& other, Phase2D phase) {
    std::vector<Handle<Component>> targets;
    for (const auto& c : self.gameObject().components())
        if ((c->hooks() & hook::kTrigger2D) && c->IsActiveAndEnabled() && !c->IsDestroyed())
            targets.emplace_back(c.get());
    for (auto& h : targets) {
        Component* c = h.Get();
        if (!c) continue;
        switch (phase) {
            case Phase2D::enter: c->OnTriggerEnter2D(other); break;
            case Phase2D::stay: c->OnTriggerStay2D(other); break;
            case Phase2D::exit: c->OnTriggerExit2D(other); break;
        }
    }
}

}  // namespace

bool Physics2D::PairLess::operator()(const Pair& x, const Pair& y) const {
    auto key = [](const Pair& p) {
        return std::make_tuple(p.first.Id().index, p.first.Id().revision, p.second.Id().index, p.second.Id().revision);
    };
    return key(x) < key(y);
}

void Physics2D::Register(Collider2D& collider) { colliders_.emplace_back(&collider); }

void Physics2D::Unregister(Collider2D& collider) {
    std::erase_if(colliders_, [&](const Handle<Collider2D>& h) { return h.Get() == &collider || !h; });
}

void Physics2D::Update() {
    std::set<Pair, PairLess> now;
    std::vector<Collider2D*> live;
    for (auto& h : colliders_)
        if (Collider2D* c = h.Get())
            if (Live(*c)) live.push_back(c);
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            Collider2D* a = live[i];
            Collider2D* b = live[j];
            if (!a->isTrigger && !b->isTrigger) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!Collider2D::Overlap(*a, *b)) continue;
            // Keep the pair's order stable: lower creation index first.
            if (b->creationIndex() < a->creationIndex()) std::swap(a, b);
            now.insert({Handle<Collider2D>(a), Handle<Collider2D>(b)});
        }
    std::vector<std::pair<Pair, Phase2D>> notices;
    for (const Pair& p : touching_)
        if (!now.count(p)) notices.push_back({p, Phase2D::exit});
    for (const Pair& p : now) notices.push_back({p, touching_.count(p) ? Phase2D::stay : Phase2D::enter});
    touching_ = std::move(now);
    for (auto& [pair, phase] : notices) {
        Collider2D* a = pair.first.Get();
        Collider2D* b = pair.second.Get();
        if (!a || !b || a->IsDestroyed() || b->IsDestroyed()) continue;
        Notify(*a, *b, phase);
        if ((a = pair.first.Get()) && (b = pair.second.Get())) Notify(*b, *a, phase);
    }
}

}  // namespace pool
