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

// OLE's drop effects: copy 1, move 2, link 4.
inline constexpr uint32_t kKwDropEffectNone = 0;
inline constexpr uint32_t kKwDropEffectCopy = 1;
inline constexpr uint32_t kKwDropEffectMove = 2;
inline constexpr uint32_t kKwDropEffectLink = 4;

// The drop effects of a set of engine actions (or of one action), and back.
uint32_t KwDropEffectsOfActions(uint32_t actions);
uint32_t KwDragActionsOfDropEffects(uint32_t effects);
// The action an ended drag took from the final effect: move when it holds move, else copy, else
// link.
uint32_t KwDragActionOfFinalEffect(uint32_t effects);
// The engine's modifier bits of OLE's key state: shift, control and alt.
uint16_t KwModifiersOfOleKeyState(uint32_t key_state);
