// Saving a displayed object (normally a form) with its subtree as a form template: the records
// of the names table from which the object can be created again (engine/macro/modules/form_template.h
// keeps and reads them).
//
// A saved template is one 120-byte control record per object, each a copy of the object's
// property block (property_block.h), in pre-order: every record comes before the records of
// its children, so a child's index is above its parent's. The children of a record are a ring
// linked through the next-sibling fields, entered at the first-child field (0 = no children;
// the root's next sibling is 0); they are written in ascending tab index (property 38),
// children with equal tab index in their ring order. The bytes at 2 to 7 of a live block are
// not used and are zero before the links are written.
//
// What is saved: the object and every descendant that passes the walk test (an object in design
// mode whose shown-in-design flag is clear is left out with its subtree); child forms are not
// entered, and a combo box is one record (its three parts are not saved; their live text is
// copied into it first). Text properties are turned from string-space handles into names-heap
// handles; a text that the names heap cannot take is lost (its field 0) and the save goes on.
// A form's width and height are stored as the size of its client: less its frame extents, and
// less its border size too when it is in design mode.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// Stores the object and its subtree under the object's name (property 28): an existing form
// template of that name is replaced, otherwise one is added. A form whose template (the one it
// was made from or last saved to) has another name gives that template its current name first,
// so that a renamed form replaces its own template; the form then takes the stored template as
// its own. Result: the template's names index << 16; -2083 when the object has no name; -2029
// when the records cannot be allocated; -3002 when the names table or heap is full; or the
// error of the names table.
int32_t SaveFormAsTemplate(Interpreter& in, WindowRecord* object);

// Appends the record of the object at index *count and, recursively, those of its children,
// advancing *count; nothing is written at or beyond `capacity` records.
void SaveObjectTemplate(Interpreter& in, WindowRecord* object, uint8_t* records, int32_t* count,
                        int32_t capacity);

// The live text of a text box into its property 52 (then on to the combo box it is part of);
// for a combo box whose text part has a window, that text and properties 53 to 57 of the text
// part into the combo box's own. Other objects are left alone.
void SyncComboTextProperties(WindowRecord* object);

// Built-in 293: saves the current object and pushes the result.
int SaveCurrentObjectTemplate(Interpreter& in, int32_t argc);

// Installs built-in 293's body.
void InstallFormTemplateBuiltins();

}  // namespace desktop
