// The visitor of a kind's extra record: one lambda per record type, so that a new type that
// the scene file or the dialogs do not handle fails to compile.
#pragma once

namespace sw::scenefile {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace sw::scenefile
