// Inside the controls: a window procedure split by message group. Each
// group is a function that answers the messages it takes; the procedure
// asks the groups in turn.
#pragma once

#include <initializer_list>
#include <optional>

#include "platform/controls_internal.h"
#include "platform/win_user.h"

namespace plat::wm {

// What a group of messages answers: the result, or nothing when the
// message is not one of the group's.
using Answer = std::optional<LRESULT>;

// A group of a control's messages, given the control's state.
template <typename State>
using MessageGroup = Answer (*)(HWND, UINT, WPARAM, LPARAM, State*);

// The groups in turn; a message no group takes goes to the default
// procedure.
template <typename State, MessageGroup<State>... Groups>
LRESULT AskGroups(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, State* s) {
  for (const MessageGroup<State> group : {Groups...})
    if (const Answer answer = group(hwnd, message, wParam, lParam, s)) return *answer;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The window procedure of a control whose state is made on WM_NCCREATE:
// with its state, the groups in turn; without, the default procedure.
template <typename State, MessageGroup<State>... Groups>
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Attach<State>(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  State* s = StateOf<State>(Find(hwnd));
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  return AskGroups<State, Groups...>(hwnd, message, wParam, lParam, s);
}

}  // namespace plat::wm
