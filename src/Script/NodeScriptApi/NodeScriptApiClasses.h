#pragma once

namespace Tavik
{
    class ServiceProviderInterface;
    class NodeScriptMethod;

    // The steps of registerNodeScriptApi after the conversions and class wrappers: the script
    // classes declared in their order with their bases, then the methods of each family of
    // classes. Every class is declared before its methods are added.
    void declareNodeScriptClasses();

    void defineKernelScriptMethods( NodeScriptMethod * _method );
    void defineResourceScriptMethods();
    void defineNodeScriptMethods( NodeScriptMethod * _method );
    void defineNodeTypeScriptMethods( NodeScriptMethod * _method );
    void defineTextFieldScriptMethods( NodeScriptMethod * _method );
    void defineMovieScriptMethods( NodeScriptMethod * _method );
    void defineReactingNodeScriptMethods( NodeScriptMethod * _method );
}
