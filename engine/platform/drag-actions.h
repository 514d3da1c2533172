// The drag actions of every host: none 0, move 1, copy 2, link 4; sets of allowed actions use
// the same bits.
#pragma once

#include <cstdint>

inline constexpr uint32_t kKwDragActionNone = 0;
inline constexpr uint32_t kKwDragActionMove = 1;
inline constexpr uint32_t kKwDragActionCopy = 2;
inline constexpr uint32_t kKwDragActionLink = 4;

// The action a drop target answers for the one its handlers chose: a move or a link that the
// source does not allow becomes a copy.
uint32_t KwDragActionAnswered(uint32_t chosen, uint32_t source_allowed);
// The action an outgoing drag asks for among those allowed: move unless control is held (or
// move is not allowed), then copy, then link.
uint32_t KwDragActionProposed(uint32_t allowed, uint16_t modifiers);
