#pragma once
#include "KvoGraphic/KVGraphicType.h"
#include "KvoGraphic/KVGraphicTypeIds.h"
#include "common/KVObjectBase.h"

// The per-class members every format class shares: its type identity (constant from
// KVGraphicTypeIds.h, named after the class), its graphic type, and the extension and media type
// of the format (`tellExt`, `tellMimeType`, and `getExt` for the virtual slot). Leaves the class
// in its public section. Use KVO_GRAPHIC_FORMAT_CHAIN for a class whose isA chain skips its
// direct base. A format class's constructor passes tellMimeType() to its base.
#define KVO_GRAPHIC_FORMAT_CHAIN(Class, ChainBase, graphicType, ext, mime)                        \
    KVO_TYPE_IDENTITY_CHAIN(Class, ChainBase, ::KvoGraphic::TypeIds::Class)                       \
                                                                                                  \
public:                                                                                           \
    static const char* tellExt() { return ext; }                                                  \
    static const char* tellMimeType() { return mime; }                                            \
    ::KvoGraphic::KVGraphicType getGraphicType() const override { return graphicType; }           \
                                                                                                  \
protected:                                                                                        \
    const char* getExt() const override { return tellExt(); }                                     \
                                                                                                  \
public:

#define KVO_GRAPHIC_FORMAT(Class, Base, graphicType, ext, mime) \
    KVO_GRAPHIC_FORMAT_CHAIN(Class, Base, graphicType, ext, mime)
