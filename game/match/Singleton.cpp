/*
 * Holds the per-type slots behind Singleton and works out the names of the objects it creates on
 * demand.
 */
#include "game/match/Singleton.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

SingletonSlot& SingletonSlots::of(kn::Engine& engine, std::type_index type) {
    auto* slots = engine.module<SingletonSlots>();
    if (!slots) slots = &engine.addModule<SingletonSlots>();
    // The first request for a type inserts an empty slot; references to it stay valid as the map
    // grows.
    return slots->slots_[type];
}

std::string singletonObjectName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 ? demangled.get() : type.name();
    // Searching back from the first '<' skips any "::" inside template arguments: a::B<c::D> gives
    // B<c::D>.
    std::size_t qualifierEnd = name.rfind("::", name.find('<'));
    return qualifierEnd == std::string::npos ? name : name.substr(qualifierEnd + 2);
}
