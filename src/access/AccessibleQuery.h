// What an accessible object asks of its window, and the window answers
// from its record. The objects hold only the window's handle: the question
// goes to the window as a message, so it is answered on the window's own
// thread, and a window that is gone answers nothing.
#pragma once

#include <windows.h>

#include "core/Text.h"

enum class AccessibleAsk {
    ChildCount,
    Name,
    Description,
    Role,
    State,
    DefaultAction,
    Location,
    HitTest,
    Navigate,
    Focus,
    Select,
    DoDefaultAction,
};

// A simple element's id: 0 (CHILDID_SELF) is the window's object itself,
// 1 to the count its children. No element is answered as -1.
constexpr long kNoElement = -1;

struct AccessibleQuery {
    AccessibleAsk ask = AccessibleAsk::ChildCount;
    long child = 0;        // the element asked about
    long flags = 0;        // the direction to navigate, or the selection flags
    POINT point = {};      // a point on the screen, for the hit test
    HRESULT result = DISP_E_MEMBERNOTFOUND;
    long number = 0;       // a count, a role, a state, or an element (kNoElement for none)
    RECT rect = {};        // a place on the screen
    char text[kLineSize] = {};
};

// The wParam of the query message, so that no stray message is taken for one.
constexpr WPARAM kAccessibleQueryTag = 0x54524B41;
// What a window answers when it filled the query.
constexpr LRESULT kAccessibleAnswered = 0x414E5357;

// Answers a Navigate query among count simple children in a row, where
// every arrow direction is a step along the row.
void AnswerNavigation(AccessibleQuery& query, long count);
