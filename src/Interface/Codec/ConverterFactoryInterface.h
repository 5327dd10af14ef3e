#pragma once

#include "Interface/Codec/ConverterInterface.h"

namespace Tavik
{
    // A plug-in's maker of one converter type; the converter service does not own it.
    class ConverterFactoryInterface
    {
    public:
        virtual ~ConverterFactoryInterface() = default;

    public:
        // Null on failure.
        virtual ConverterInterfacePtr createConverter() = 0;
    };
}
