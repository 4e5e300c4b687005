#pragma once

#include "platform/soap/Remotable.h"

// Fills a contract tree for the SOAP suites and benchmarks. The recursion is
// shared; what each element holds is the caller's.

// Sets element `index` of `object`, or leaves it unset.
using ElementRule = void (*)(soap::Remotable &object, int index, const soap::ElementInfo &element);

// The usual deepest level: an empty list of objects, an absent object (flag
// raised, written as nil).
inline void absentAtDeepest(soap::Remotable &object, int index, const soap::ElementInfo &element)
{
    if (element.type.list)
        object.assign(index, soap::ObjectList{});
    else
        object.assign(index, static_cast<soap::Remotable *>(nullptr));
}

// Objects and lists of objects (two items) nest down to `depth` levels;
// `deepest` decides what they become below that. Every other element, lists
// of simple values included, goes to `value`.
inline void populateTree(soap::Remotable &object, int depth, ElementRule value, ElementRule deepest = absentAtDeepest)
{
    using namespace soap;
    for (int i = 0; i < object.elementCount(); ++i) {
        const ElementInfo &e = object.elementInfo(i);
        if (e.type.kind != Kind::Object) {
            value(object, i, e);
            continue;
        }
        if (depth == 0) {
            deepest(object, i, e);
            continue;
        }
        const auto &type = *static_cast<const ComplexType *>(e.type.type);
        if (e.type.list) {
            ObjectList items;
            for (int n = 0; n < 2; ++n) {
                Remotable *item = createObject(type).release();
                populateTree(*item, depth - 1, value, deepest);
                items << item;
            }
            object.assign(i, items);
        } else {
            Remotable *child = createObject(type).release();
            populateTree(*child, depth - 1, value, deepest);
            object.assign(i, child);
        }
    }
}
