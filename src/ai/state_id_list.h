// The AI state ids in their fixed order, each with the family that implements it and the
// class made for it (NONE and void for ids no unit ever runs: the null state, the four
// generic ids and the Kraid ids). Object definitions list a unit's states by these names, so
// the order is part of the definition format. This is the one list: the StateId enum, the
// names and the factories each family registers are all made from it. Included with
// STATE_ID(id, family, class) defined; no include guard on purpose.
// clang-format off
STATE_ID(STATE_NULL, NONE, void)                                                        // 0
STATE_ID(STATE_TANK_SPAWN, UNIT, TankSpawn_State)                                       // 1
STATE_ID(STATE_TANK_ATTACK, UNIT, TankAttack_State)                                     // 2
STATE_ID(STATE_TANK_RETREAT, UNIT, TankRetreat_State)                                   // 3
STATE_ID(STATE_TANK_SEEK, UNIT, TankSeek_State)                                         // 4
STATE_ID(STATE_TANK_GUARD, UNIT, TankGuard_State)                                       // 5
STATE_ID(STATE_TANK_DROPPED, UNIT, TankDropped_State)                                   // 6
STATE_ID(STATE_TRUCK_SPAWN, UNIT, TruckSpawn_State)                                     // 7
STATE_ID(STATE_TRUCK_ATTACK, UNIT, TruckAttack_State)                                   // 8
STATE_ID(STATE_TRUCK_RETREAT, UNIT, TruckRetreat_State)                                 // 9
STATE_ID(STATE_TRUCK_SEEK, UNIT, TruckSeek_State)                                       // 10
STATE_ID(STATE_JEEP_SPAWN, UNIT, JeepSpawn_State)                                       // 11
STATE_ID(STATE_JEEP_ATTACK, UNIT, JeepAttack_State)                                     // 12
STATE_ID(STATE_JEEP_RETREAT, UNIT, JeepRetreat_State)                                   // 13
STATE_ID(STATE_JEEP_SEEK, UNIT, JeepSeek_State)                                         // 14
STATE_ID(STATE_HELICOPTER_SPAWN, UNIT, HelicopterSpawn_State)                           // 15
STATE_ID(STATE_HELICOPTER_ATTACK, UNIT, HelicopterAttack_State)                         // 16
STATE_ID(STATE_HELICOPTER_RETREAT, UNIT, HelicopterRetreat_State)                       // 17
STATE_ID(STATE_HELICOPTER_SEEK, UNIT, HelicopterSeek_State)                             // 18
STATE_ID(STATE_TRANSPORT_SPAWN, UNIT, TransportSpawn_State)                             // 19
STATE_ID(STATE_TRANSPORT_DROP, UNIT, TransportDrop_State)                               // 20
STATE_ID(STATE_TRANSPORT_RETREAT, UNIT, TransportRetreat_State)                         // 21
STATE_ID(STATE_TRANSPORT_SEEK, UNIT, TransportSeek_State)                               // 22
STATE_ID(STATE_UFO_SPAWN, FLYER, UFOSpawn_State)                                        // 23
STATE_ID(STATE_UFO_ENTRY, FLYER, UFOEntry_State)                                        // 24
STATE_ID(STATE_UFO_SPAWNCHILDREN, FLYER, UFOSpawnChildren_State)                        // 25
STATE_ID(STATE_UFO_ATTACK, FLYER, UFOAttack_State)                                      // 26
STATE_ID(STATE_UFO_RETREAT, FLYER, UFORetreat_State)                                    // 27
STATE_ID(STATE_UFO_SEEK, FLYER, UFOSeek_State)                                          // 28
STATE_ID(STATE_UFO_DIE, FLYER, UFODie_State)                                            // 29
STATE_ID(STATE_UFOCHILD_SPAWN, FLYER, UFOChildSpawn_State)                              // 30
STATE_ID(STATE_UFOCHILD_ATTACK, FLYER, UFOChildAttack_State)                            // 31
STATE_ID(STATE_MOTHERSHIP_SPAWN, MOTHERSHIP, MothershipSpawn_State)                     // 32
STATE_ID(STATE_MOTHERSHIP_ENTRY, MOTHERSHIP, MothershipEntry_State)                     // 33
STATE_ID(STATE_MOTHERSHIP_ATTACK, MOTHERSHIP, MothershipAttack_State)                   // 34
STATE_ID(STATE_MOTHERSHIP_DIE, MOTHERSHIP, MothershipDie_State)                         // 35
STATE_ID(STATE_MOTHERSHIP_HATCH_SPAWN, MOTHERSHIP_PART, MothershipHatchSpawn_State)     // 36
STATE_ID(STATE_MOTHERSHIP_TURRET_ATTACK, MOTHERSHIP_PART, MothershipTurretAttack_State) // 37
STATE_ID(STATE_MOTHERSHIP_BFG_ATTACK, MOTHERSHIP_PART, MothershipBFGAttack_State)       // 38
STATE_ID(STATE_MOTHERSHIP_BFG_CORE, MOTHERSHIP_PART, MothershipBFGCore_State)           // 39
STATE_ID(STATE_MEDIUM_UFO_SPAWN, FLYER, MediumUFOSpawn_State)                           // 40
STATE_ID(STATE_MEDIUM_UFO_ENTRY, FLYER, MediumUFOEntry_State)                           // 41
STATE_ID(STATE_MEDIUM_UFO_ATTACK, FLYER, MediumUFOAttack_State)                         // 42
STATE_ID(STATE_MEDIUM_UFO_RETREAT, FLYER, MediumUFORetreat_State)                       // 43
STATE_ID(STATE_MEDIUM_UFO_SEEK, FLYER, MediumUFOSeek_State)                             // 44
STATE_ID(STATE_CAR_SPAWN, UNIT, Car_Spawn_State)                                        // 45
STATE_ID(STATE_CAR_TRACK, UNIT, Car_Track_State)                                        // 46
STATE_ID(STATE_FLYTHRA_SPAWN, FLYER, FlythraSpawn_State)                                // 47
STATE_ID(STATE_FLYTHRA_ENTRY, FLYER, FlythraEntry_State)                                // 48
STATE_ID(STATE_FLYTHRA_RETREAT, FLYER, FlythraRetreat_State)                            // 49
STATE_ID(STATE_FLYTHRA_SEEK, FLYER, FlythraSeek_State)                                  // 50
STATE_ID(STATE_FLYTHRA_ATTACK, FLYER, FlythraAttack_State)                              // 51
STATE_ID(STATE_FLYTHRA_DIE, FLYER, FlythraDie_State)                                    // 52
STATE_ID(STATE_WANDER, NONE, void)                                                      // 53
STATE_ID(STATE_ATTACK, NONE, void)                                                      // 54
STATE_ID(STATE_RETREAT, NONE, void)                                                     // 55
STATE_ID(STATE_SEEK, NONE, void)                                                        // 56
STATE_ID(STATE_GRABBED, UNIT, Grab_State)                                               // 57
STATE_ID(STATE_THROWN, UNIT, Thrown_State)                                              // 58
STATE_ID(STATE_MISSILE_SPAWN, UNIT, MissileSpawn_State)                                 // 59
STATE_ID(STATE_MISSILE_SEEK, UNIT, MissileSeek_State)                                   // 60
STATE_ID(STATE_MISSILE_LOOPBACK, UNIT, MissileLoop_State)                               // 61
STATE_ID(STATE_MISSILE_EXPLODE, UNIT, MissileExplode_State)                             // 62
STATE_ID(STATE_CITIZEN_SPAWN, UNIT, CitizenSpawn_State)                                 // 63
STATE_ID(STATE_CITIZEN_CALM, UNIT, CitizenCalm_State)                                   // 64
STATE_ID(STATE_CITIZEN_PANIC, UNIT, CitizenPanic_State)                                 // 65
STATE_ID(STATE_CITIZEN_CARDBOARD_SPAWN, UNIT, CitizenCardSpawn_State)                   // 66
STATE_ID(STATE_CITIZEN_CARDBOARD_CALM, UNIT, CitizenCardCalm_State)                     // 67
STATE_ID(STATE_KRAID_RISE, NONE, void)                                                  // 68
STATE_ID(STATE_KRAID_ATTACK, NONE, void)                                                // 69
STATE_ID(STATE_KRAID_DIE, NONE, void)                                                   // 70
// clang-format on
