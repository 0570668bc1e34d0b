#pragma once
// Private to the physics layer: the engine's cache of overlapping pairs, bounded, and knowing
// each proxy's partners. Unbounded, bodies heaped at one point made a pair of every two of
// them (twenty thousand blocks asked for two hundred million pairs and crashed the engine,
// which takes no failed allocation), and the engine found a leaving proxy's pairs by walking
// every pair there is, so a level of a few thousand such bodies took minutes to go.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace physics {

class BoundedPairCache final : public btHashedOverlappingPairCache {
  public:
    explicit BoundedPairCache(int maxPairs) : m_max_pairs(maxPairs) {}

    // A new pair while the cache holds maxPairs is left out (the two pass through each other).
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    // Both by the proxy's own partners, not by a walk over every pair.
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Pairs the cache has room for yet.
    int Room() const { return m_max_pairs - getNumOverlappingPairs(); }
    // New pairs left out so far.
    std::uint64_t RefusedPairs() const { return m_refused; }

  private:
    void Forget(const btBroadphaseProxy* proxy, const btBroadphaseProxy* partner);

    const int m_max_pairs;
    std::uint64_t m_refused = 0;
    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> m_partners;
};

} // namespace physics
