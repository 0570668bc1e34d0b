/*
 * Keeps the engine's hashed pair cache under a fixed pair count and tracks, for each proxy, the
 * proxies it is paired with. Adds and removals go to the engine's cache first, and the partner
 * lists change only when its pair count actually rose or fell, so each pair sits once in each of
 * its two lists. Removing or cleaning a proxy's pairs walks only its own list. Forget drops a
 * proxy's entry once its last partner is gone.
 */
#include "platform/physics/pair_cache.h"

#include <algorithm>
#include <utility>

namespace physics {

btBroadphasePair* BoundedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                       btBroadphaseProxy* proxy1) {
    if (!needsBroadphaseCollision(proxy0, proxy1)) {
        return nullptr;
    }
    const int before = getNumOverlappingPairs();
    // A pair already held still passes when full, so only new pairs are refused and counted.
    if (before >= m_max_pairs && findPair(proxy0, proxy1) == nullptr) {
        ++m_refused;
        return nullptr;
    }
    btBroadphasePair* const pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before) {
        m_partners[proxy0].push_back(proxy1);
        m_partners[proxy1].push_back(proxy0);
    }
    return pair;
}

void* BoundedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* const info =
        btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Forget(proxy0, proxy1);
        Forget(proxy1, proxy0);
    }
    return info;
}

void BoundedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    const auto found = m_partners.find(proxy);
    if (found == m_partners.end()) {
        return;
    }
    // Moved out and erased first so Forget below touches only the partners' lists; the base
    // removal skips this class's own bookkeeping.
    const std::vector<btBroadphaseProxy*> partners = std::move(found->second);
    m_partners.erase(found);
    for (btBroadphaseProxy* partner : partners) {
        btHashedOverlappingPairCache::removeOverlappingPair(proxy, partner, dispatcher);
        Forget(partner, proxy);
    }
}

void BoundedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const auto found = m_partners.find(proxy);
    if (found == m_partners.end()) {
        return;
    }
    for (btBroadphaseProxy* partner : found->second) {
        if (btBroadphasePair* pair = findPair(proxy, partner)) {
            cleanOverlappingPair(*pair, dispatcher);
        }
    }
}

void BoundedPairCache::Forget(const btBroadphaseProxy* proxy, const btBroadphaseProxy* partner) {
    const auto found = m_partners.find(proxy);
    if (found == m_partners.end()) {
        return;
    }
    std::vector<btBroadphaseProxy*>& partners = found->second;
    const auto at = std::find(partners.begin(), partners.end(), partner);
    if (at != partners.end()) {
        *at = partners.back();
        partners.pop_back();
    }
    if (partners.empty()) {
        m_partners.erase(found);
    }
}

} // namespace physics
