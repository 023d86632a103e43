#pragma once
// The live page objects, and which variables they act on when they change.
//
// Every object registers itself while it lives. The objects that act on
// variable notices at all are collected again only after an object was made
// or destroyed or changed what it watches, so asking about a variable that
// nobody watches costs no look-up and builds no text: that is what lets a
// script loop run at full speed inside the player.

#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace quarvel::objects {

class TQuarvelObj;

// Appends the name inside every "[NAME]" of `upperText` (for each "]", the
// text from each "[" after the previous "]"), as captions and merge fields
// read them.
void AppendBracketedNames(std::string_view upperText, std::vector<std::string>& upperNames);

// Whether any live object acts on a change of the variable `name` (as
// written, any case, without brackets).
bool AnyObjectWatchesVariable(std::string_view name);

// What an object calls when it starts, stops or changes watching (the
// object base does it on construction, destruction and a new caption).
void VariableWatchChanged();

// The registry of live objects (the object base's constructor and destructor).
void AddLiveObject(TQuarvelObj* object);
void RemoveLiveObject(TQuarvelObj* object);

// The page object at `object`'s address while it lives, else null: how
// broadcasts and look-ups recognise page objects without a type check.
TQuarvelObj* FindLiveObject(const QObject* object);

} // namespace quarvel::objects
