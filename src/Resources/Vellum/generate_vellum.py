#!/usr/bin/env python3
"""Generates the metadata record readers (namespace Vellum) and the writer's encoding table from
one schema file, so that reader and writer cannot disagree.

    generate_vellum.py readers SCHEMA OUTDIR   -> OUTDIR/Meta_<Root>.h and .cpp for every root
    generate_vellum.py table SCHEMA OUTFILE    -> the writer's table (VellumSchemaTable.cpp)
"""

import os
import re
import sys

TYPES = {
    # schema type: (C++ type, default, writer enum)
    'bool': ('bool', 'false', 'VT_BOOL'),
    'uint8': ('std::uint8_t', '0', 'VT_UINT8'),
    'uint16': ('std::uint16_t', '0', 'VT_UINT16'),
    'uint32': ('std::uint32_t', '0', 'VT_UINT32'),
    'float': ('float', '0.f', 'VT_FLOAT'),
    'vec2f': ('mt::vec2f', None, 'VT_VEC2F'),
    'vec3f': ('mt::vec3f', None, 'VT_VEC3F'),
    'vec4f': ('mt::vec4f', None, 'VT_VEC4F'),
    'ColourValue': ('Tavik::ColourValue', None, 'VT_COLOURVALUE'),
    'ConstString': ('tessel::const_string', None, 'VT_CONSTSTRING'),
    'text': ('Tavik::String', None, 'VT_TEXT'),
    'WString': ('Tavik::WString', None, 'VT_WSTRING'),
    'WChar': ('char16_t', '0', 'VT_WCHAR'),
    'Floats': ('Ledgrin::Floats', None, 'VT_FLOATS'),
    'Polygon': ('Tavik::Polygon', None, 'VT_POLYGON'),
}


class SchemaError(Exception):
    pass


class Attribute:
    def __init__(self, ident, name, kind, optional, default):
        self.id = ident
        self.name = name
        self.type = kind
        self.optional = optional
        self.default = default


class Record:
    def __init__(self, role, ident, name, parent):
        self.role = role  # root, include, generator, kind
        self.id = ident
        self.name = name
        self.parent = parent
        self.attributes = []
        self.includes = []
        self.generators = []
        self.kinds = []  # of a generator record

    def cls(self):
        return 'Meta_' + self.name

    def qualified(self):
        names = []
        record = self
        while record is not None:
            names.append(record.cls())
            record = record.parent
        return '::'.join(reversed(names))

    def family(self):
        return self.parent_generator if self.role == 'kind' else None

    def all_ids(self):
        ids = [a.id for a in self.attributes] + [i.id for i in self.includes]
        for g in self.generators:
            ids.append(g.id)
            ids.extend(k.id for k in g.kinds)
        if self.role == 'kind':
            ids.extend(a.id for a in self.parent_generator.attributes)
        return ids


def parse_schema(path):
    roots = []
    stack = []  # (indent, record)
    with open(path, encoding='utf-8') as handle:
        for number, line in enumerate(handle, 1):
            text = line.rstrip('\n')
            if not text.strip() or text.lstrip().startswith('#'):
                continue
            indent = len(text) - len(text.lstrip(' '))
            if indent % 2:
                raise SchemaError('%s:%d: indentation is not a multiple of two' % (path, number))
            words = text.split()
            while stack and stack[-1][0] >= indent:
                stack.pop()
            parent = stack[-1][1] if stack else None
            word = words[0]
            if word == 'root':
                if parent is not None:
                    raise SchemaError('%s:%d: a root is not nested' % (path, number))
                record = Record('root', int(words[2]), words[1], None)
                roots.append(record)
                stack.append((indent, record))
            elif word == 'attribute':
                if parent is None:
                    raise SchemaError('%s:%d: attribute outside a record' % (path, number))
                ident, name, kind = int(words[1]), words[2], words[3]
                if kind not in TYPES:
                    raise SchemaError('%s:%d: unknown type %s' % (path, number, kind))
                optional = 'optional' in words[4:]
                default = None
                for extra in words[4:]:
                    if extra.startswith('default='):
                        default = extra[len('default='):]
                parent.attributes.append(Attribute(ident, name, kind, optional, default))
            elif word == 'include':
                if parent is None or parent.role == 'generator':
                    raise SchemaError('%s:%d: include outside a record' % (path, number))
                record = Record('include', int(words[1]), words[2], parent)
                parent.includes.append(record)
                stack.append((indent, record))
            elif word == 'generator':
                if parent is None or parent.role == 'generator' or parent.generators:
                    raise SchemaError('%s:%d: one generator per record' % (path, number))
                record = Record('generator', int(words[1]), words[2], parent)
                parent.generators.append(record)
                stack.append((indent, record))
            elif word == 'kind':
                if parent is None or parent.role != 'generator':
                    raise SchemaError('%s:%d: kind outside a generator' % (path, number))
                # Kinds are nested beside their family, in the record that holds the generator.
                record = Record('kind', int(words[1]), words[2], parent.parent)
                record.parent_generator = parent
                parent.kinds.append(record)
                stack.append((indent, record))
            else:
                raise SchemaError('%s:%d: unknown line %r' % (path, number, word))

    def check(record):
        ids = record.all_ids()
        if len(ids) != len(set(ids)):
            raise SchemaError('record %s uses one id twice' % record.qualified())
        for include in record.includes:
            check(include)
        for generator in record.generators:
            if generator.includes or generator.generators:
                raise SchemaError('family %s holds only attributes' % generator.qualified())
            for kind in generator.kinds:
                check(kind)

    for root in roots:
        check(root)
    return roots


# ----------------------------------------------------------------------------------------------
# Readers

def field(attribute):
    return 'm_' + attribute.name


def flag(attribute):
    return 'm_' + attribute.name + '_successful'


def default_of(attribute):
    if attribute.default is not None:
        return attribute.default
    return TYPES[attribute.type][1]


def cpp_type(attribute):
    return TYPES[attribute.type][0]


# Strings are kept as pointers into the block's string table, which every record keeps; a
# record that read none answers the empty string.
STRING_FIELD = 'const tessel::const_string *'


def field_type(attribute):
    if attribute.type == 'ConstString':
        return STRING_FIELD
    return cpp_type(attribute)


def field_default(attribute):
    if attribute.type == 'ConstString':
        return 'nullptr'
    return default_of(attribute)


# The most bytes a value of each type takes, for the types of fixed size; a compact id takes at
# most five. A record whose attributes are all of these reads a run that fits whole in what is
# left with no bound check per value.
SPANNED = {
    'bool': 1, 'uint8': 1, 'uint16': 2, 'uint32': 4, 'float': 4,
    'vec2f': 8, 'vec3f': 12, 'vec4f': 16, 'ColourValue': 16, 'ConstString': 9,
}

ID_BYTES = 5


# How widely each type's fields align, for the order of a record's fields: the widest first, so
# that a record has no holes between a flag and the value after it. A record is written whole
# when made, so its bytes are what its making costs.
ALIGNMENT = {
    'bool': 1, 'uint8': 1, 'uint16': 2, 'WChar': 2,
    'uint32': 4, 'float': 4, 'vec2f': 4, 'vec3f': 4, 'vec4f': 4, 'ColourValue': 4,
}


def fields(record):
    # (name, type, default) of each field, the widest first, in the order they are declared
    # among fields of one width.
    items = []
    for attribute in record.attributes:
        items.append((field(attribute), field_type(attribute), ALIGNMENT.get(attribute.type, 8), field_default(attribute)))
        if attribute.optional:
            items.append((flag(attribute), 'bool', 1, 'false'))
    items.sort(key=lambda item: -item[2])
    return [(name, kind, value) for name, kind, _, value in items]


def initializers(record):
    # The record's fields at their defaults, as its constructor sets them.
    return ['%s( %s )' % (name, value) for name, _, value in fields(record) if value is not None]


# The types whose values own memory of their own: a record with one is ended one by one.
OWNING = {'text', 'WString', 'Floats', 'Polygon'}


def ends_with_room(record):
    # A concrete record with no groups and no owning value, its family's included: held by a
    # group in the block's room, it ends with that room (Metadata::s_endsWithRoom).
    if record.role == 'generator':
        return False
    records = [record]
    if record.role == 'kind':
        records.append(record.parent_generator)
    for each in records:
        if each.includes or each.generators:
            return False
        if any(attribute.type in OWNING for attribute in each.attributes):
            return False
    return True


def declare_class(record, out, indent):
    pad = ' ' * indent
    base = 'Ledgrin::Metadata'
    if record.role == 'kind':
        base = record.parent_generator.cls()
    # Every record but a family's base is final: where it is made, its kind is known and its
    # parse calls its own operations directly.
    out.append('%sclass %s%s' % (pad, record.cls(), '' if record.role == 'generator' else ' final'))
    out.append('%s    : public %s' % (pad, base))
    out.append('%s{' % pad)
    nested = list(record.includes)
    for generator in record.generators:
        nested.append(generator)
        nested.extend(generator.kinds)
    if nested:
        out.append('%spublic:' % pad)
        for child in nested:
            declare_class(child, out, indent + 4)
            out.append('')
    # Made and ended inline, where the parse makes and the parent ends a record: a block makes
    # and ends its records by the thousand.
    out.append('%spublic:' % pad)
    out.append('%s    %s()' % (pad, record.cls()))
    for index, init in enumerate(initializers(record)):
        out.append('%s        %s %s' % (pad, ':' if index == 0 else ',', init))
    out.append('%s    {' % pad)
    out.append('%s    }' % pad)
    out.append('')
    out.append('%s    ~%s() override' % (pad, record.cls()))
    out.append('%s    {' % pad)
    out.append('%s    }' % pad)
    out.append('')
    out.append('%spublic:' % pad)
    out.append('%s    bool _parseAttribute( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id ) override;' % pad)
    out.append('%s    bool _parseAttributes( Ledgrin::Reader & _reader, std::uint32_t _count ) override;' % pad)
    out.append('%s    bool _prepareIncludes( std::uint32_t _id, std::uint32_t _count ) override;' % pad)
    out.append('%s    bool _parseInclude( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id ) override;' % pad)
    out.append('%s    bool _parseGenerator( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id ) override;' % pad)
    out.append('%s    std::uint32_t getId() const override;' % pad)
    if record.role != 'generator':
        out.append('%s    bool _parseRecord( const void * _buffer, std::size_t _size, std::size_t & _position, const Ledgrin::MetadataContext * _userData ) override;' % pad)
    out.append('%s    const char * getName() const override;' % pad)
    if record.role == 'generator':
        out.append('')
        out.append('%s    // Whether one of the family\'s kinds has this name.' % pad)
        out.append('%s    static bool hasKind( const char * _name );' % pad)
    out.append('%s    void _reset() override;' % pad)
    out.append('')
    out.append('%s    static constexpr bool s_endsWithRoom = %s;' % (pad, 'true' if ends_with_room(record) else 'false'))
    out.append('')
    out.append('%sprotected:' % pad)
    out.append('%s    // The parse reads a record of this kind with the run of attributes inline.' % pad)
    out.append('%s    friend class Ledgrin::Metadata;' % pad)
    out.append('')
    out.append('%s    // One attribute of the record (or of its family), read from _reader.' % pad)
    out.append('%s    bool parseAttribute_( Ledgrin::Reader & _reader, std::uint32_t _id );' % pad)
    out.append('')
    out.append('%s    // A run of _count attributes, read through _reader itself.' % pad)
    out.append('%s    [[gnu::always_inline]] inline bool parseAttributes_( Ledgrin::Reader & _reader, std::uint32_t _count );' % pad)
    if record.generators:
        out.append('')
        out.append('%s    // Reads _child, made for the generator group, and pushes it; false, with it ended,' % pad)
        out.append('%s    // when it does not read.' % pad)
        out.append('%s    template<class K>' % pad)
        out.append('%s    bool parseGenerated_( K * _child, const void * _buffer, std::size_t _size, std::size_t & _position );' % pad)
    if record.attributes or record.includes or record.generators:
        out.append('')
        out.append('%spublic:' % pad)
        for attribute in record.attributes:
            out.append('%s    const %s & get_%s() const' % (pad, cpp_type(attribute), attribute.name))
            out.append('%s    {' % pad)
            if attribute.type == 'ConstString':
                out.append('%s        return %s != nullptr ? *%s : tessel::const_string::none();' % (pad, field(attribute), field(attribute)))
            else:
                out.append('%s        return %s;' % (pad, field(attribute)))
            out.append('%s    }' % pad)
            out.append('')
            if attribute.optional:
                out.append('%s    bool has_%s() const' % (pad, attribute.name))
                out.append('%s    {' % pad)
                out.append('%s        return %s;' % (pad, flag(attribute)))
                out.append('%s    }' % pad)
                out.append('')
        for include in record.includes:
            out.append('%s    const Ledgrin::MetadataArray<%s> & get_Includes_%s() const' % (pad, include.cls(), include.name))
            out.append('%s    {' % pad)
            out.append('%s        return m_Includes_%s;' % (pad, include.name))
            out.append('%s    }' % pad)
            out.append('')
        for generator in record.generators:
            out.append('%s    const Ledgrin::MetadataPointerArray<%s> & get_Generators_%s() const' % (pad, generator.cls(), generator.name))
            out.append('%s    {' % pad)
            out.append('%s        return m_Generators_%s;' % (pad, generator.name))
            out.append('%s    }' % pad)
            out.append('')
        if out[-1] == '':
            out.pop()
        out.append('')
        out.append('%sprotected:' % pad)
        for name, kind, _ in fields(record):
            out.append('%s    %s %s;' % (pad, kind, name))
        for include in record.includes:
            out.append('%s    Ledgrin::MetadataArray<%s> m_Includes_%s;' % (pad, include.cls(), include.name))
        for generator in record.generators:
            out.append('%s    Ledgrin::MetadataPointerArray<%s> m_Generators_%s;' % (pad, generator.cls(), generator.name))
    out.append('%s};' % pad)


def emit_switch(out, indent, cases, default, subject='_id'):
    # switch( subject ) over (id, lines) pairs, with the default's lines last.
    pad = ' ' * indent
    out.append('%sswitch( %s )' % (pad, subject))
    out.append('%s{' % pad)
    for ident, lines in cases:
        out.append('%scase %d:' % (pad, ident))
        out.extend(pad + '    ' + line for line in lines)
    out.append('%sdefault:' % pad)
    out.extend(pad + '    ' + line for line in default)
    out.append('%s}' % pad)


def refuse_all(out, q, operation, parameters):
    # An operation the record has nothing for: every id is refused.
    out.append('    bool %s::%s( %s )' % (q, operation, parameters))
    out.append('    {')
    out.append('        return false;')
    out.append('    }')


def define_class(record, out):
    q = record.qualified()
    base = record.parent_generator.cls() if record.role == 'kind' else None

    # Attributes: one reader over the whole run of a record's attributes, no call per value.
    # A kind reads its family's attributes in the same switch: their ids differ from its own.
    attributes = list(record.attributes)
    if base is not None:
        attributes = list(record.parent_generator.attributes) + attributes
    cases = []
    for attribute in attributes:
        lines = ['Ledgrin::read( %s, %s );' % ('%(reader)s', field(attribute))]
        if attribute.optional:
            lines.append('%s = true;' % flag(attribute))
        cases.append((attribute.id, lines))

    def with_reader(reader, last):
        return [(ident, [line % {'reader': reader} for line in lines] + [last]) for ident, lines in cases]

    out.append('    bool %s::parseAttribute_( Ledgrin::Reader & _reader, std::uint32_t _id )' % q)
    out.append('    {')
    if attributes:
        emit_switch(out, 8, with_reader('_reader', 'return true;'), ['break;'])
        out.append('')
    else:
        out.append('        (void)_reader;')
        out.append('        (void)_id;')
        out.append('')
    out.append('        return false;')
    out.append('    }')
    out.append('')
    out.append('    bool %s::_parseAttribute( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id )' % q)
    out.append('    {')
    out.append('        Ledgrin::Reader reader( _buffer, _size, _position, m_userData );')
    out.append('')
    out.append('        try')
    out.append('        {')
    out.append('            return this->parseAttribute_( reader, _id );')
    out.append('        }')
    out.append('        catch( const tessel::memory_reader_exception & )')
    out.append('        {')
    out.append('        }')
    out.append('')
    out.append('        return false;')
    out.append('    }')
    out.append('')
    # The run of attributes reads through a local copy of the reader, which the compiler keeps
    # in registers: the caller takes up the position after it.
    out.append('    bool %s::_parseAttributes( Ledgrin::Reader & _reader, std::uint32_t _count )' % q)
    out.append('    {')
    out.append('        Ledgrin::Reader reader( _reader );')
    out.append('')
    out.append('        return this->parseAttributes_( reader, _count );')
    out.append('    }')
    out.append('')
    out.append('    inline bool %s::parseAttributes_( Ledgrin::Reader & _reader, std::uint32_t _count )' % q)
    out.append('    {')
    if cases:
        # The writer puts a record's attributes in the order of their ids: each id is tested
        # once, in that order, with branches that go the same way record after record. An
        # attribute out of that order, and every one after it, goes through the switch.
        out.append('        if( _count == 0 )')
        out.append('        {')
        out.append('            return true;')
        out.append('        }')
        out.append('')
        # After each attribute: done with the last, else the next id.
        def next_id(pad):
            return [pad + line if line else '' for line in ['', 'if( ++index == _count )', '{', '    return true;', '}', '', 'id = _reader.readCompact();']]

        out.append('        std::uint32_t index = 0;')
        spanned = all(a.type in SPANNED for a in attributes)
        in_order = sorted([(i, [line % {'reader': '_reader'} for line in ls]) for i, ls in cases], key=lambda c: c[0])
        if spanned:
            # A run that fits whole in what is left, as runs mostly do, reads its ids and values
            # in order with no bound check each; a run near the end goes through the switch.
            each = ID_BYTES + max(SPANNED[a.type] for a in attributes)
            out.append('        std::uint32_t id;')
            out.append('')
            out.append('        if( _reader.spans( _count, %d ) == false )' % each)
            out.append('        {')
            out.append('            id = _reader.readCompact();')
            out.append('        }')
            out.append('        else')
            out.append('        {')
            out.append('            id = _reader.readCompactSpanned();')
            out.append('')
            for ident, lines in in_order:
                out.append('            if( id == %d )' % ident)
                out.append('            {')
                out.extend('                ' + line.replace('Ledgrin::read(', 'Ledgrin::readSpanned(') for line in lines)
                out.extend(line.replace('readCompact()', 'readCompactSpanned()') for line in next_id('                '))
                out.append('            }')
                out.append('')
            out[-1:] = ['        }', '']
        else:
            out.append('        std::uint32_t id = _reader.readCompact();')
            out.append('')
            for ident, lines in in_order:
                out.append('        if( id == %d )' % ident)
                out.append('        {')
                out.extend('            ' + line for line in lines)
                out.extend(next_id('            '))
                out.append('        }')
                out.append('')
        out.append('        for( ;; )')
        out.append('        {')
        emit_switch(out, 12, with_reader('_reader', 'break;'), ['return false;'], 'id')
        out.extend(next_id('            '))
        out.append('        }')
    else:
        out.append('        // No attribute is the record\'s.')
        out.append('        (void)_reader;')
        out.append('')
        out.append('        return _count == 0;')
    out.append('    }')
    out.append('')

    # Room for a group
    groups = [(i.id, 'm_Includes_' + i.name) for i in record.includes]
    groups += [(g.id, 'm_Generators_' + g.name) for g in record.generators]
    if groups:
        out.append('    bool %s::_prepareIncludes( std::uint32_t _id, std::uint32_t _count )' % q)
        out.append('    {')
        # The room comes from the block being read: it ends with the block's table.
        emit_switch(out, 8, [(ident, ['return %s.reserve( _count, m_strings.get() );' % member]) for ident, member in groups], ['break;'])
        out.append('')
        out.append('        return false;')
        out.append('    }')
    else:
        refuse_all(out, q, '_prepareIncludes', 'std::uint32_t, std::uint32_t')
    out.append('')

    # Includes
    if record.includes:
        out.append('    bool %s::_parseInclude( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id )' % q)
        out.append('    {')
        # Never beyond the room made for the group.
        emit_switch(out, 8, [(i.id, [
            '{',
            '    %s * child = m_Includes_%s.next();' % (i.cls(), i.name),
            '',
            '    return child != nullptr && Ledgrin::Metadata::parseHeld_( *child, _buffer, _size, _position, m_userData );',
            '}']) for i in record.includes], ['break;'])
        out.append('')
        out.append('        return false;')
        out.append('    }')
    else:
        refuse_all(out, q, '_parseInclude', 'const void *, std::size_t, std::size_t &, std::uint32_t')
    out.append('')

    # Generators
    if record.generators:
        generator = record.generators[0]
        member = 'm_Generators_' + generator.name
        out.append('    bool %s::_parseGenerator( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id )' % q)
        out.append('    {')
        out.append('        if( %s.full() == true )' % member)
        out.append('        {')
        out.append('            return false;')
        out.append('        }')
        out.append('')
        # Each kind made and read as itself.
        emit_switch(out, 8, [(k.id, ['return this->%s( %s.make<%s>(), _buffer, _size, _position );' % ('parseGenerated_', member, k.cls())]) for k in generator.kinds], ['break;'])
        out.append('')
        out.append('        return false;')
        out.append('    }')
        out.append('')
        # A record made for the group is pushed once read, or ended.
        out.append('    template<class K>')
        out.append('    bool %s::parseGenerated_( K * _child, const void * _buffer, std::size_t _size, std::size_t & _position )' % q)
        out.append('    {')
        out.append('        if( Ledgrin::Metadata::parseHeld_( *_child, _buffer, _size, _position, m_userData ) == false )')
        out.append('        {')
        out.append('            %s.drop( _child );' % member)
        out.append('')
        out.append('            return false;')
        out.append('        }')
        out.append('')
        out.append('        %s.push( _child );' % member)
        out.append('')
        out.append('        return true;')
        out.append('    }')
    else:
        refuse_all(out, q, '_parseGenerator', 'const void *, std::size_t, std::size_t &, std::uint32_t')
    out.append('')

    if record.role != 'generator':
        # A final class reads as its own; a family's base keeps the parse through its kinds'
        # operations.
        out.append('    bool %s::_parseRecord( const void * _buffer, std::size_t _size, std::size_t & _position, const Ledgrin::MetadataContext * _userData )' % q)
        out.append('    {')
        out.append('        return Ledgrin::Metadata::parseAs_( *this, _buffer, _size, _position, _userData );')
        out.append('    }')
        out.append('')

    out.append('    std::uint32_t %s::getId() const' % q)
    out.append('    {')
    out.append('        return %d;' % record.id)
    out.append('    }')
    out.append('')

    out.append('    const char * %s::getName() const' % q)
    out.append('    {')
    out.append('        return "%s";' % record.name)
    out.append('    }')
    out.append('')

    if record.role == 'generator':
        out.append('    bool %s::hasKind( const char * _name )' % q)
        out.append('    {')
        out.append('        const char * const kinds[] = {%s};' % ', '.join('"%s"' % k.name for k in record.kinds))
        out.append('')
        out.append('        for( const char * kind : kinds )')
        out.append('        {')
        out.append('            if( std::strcmp( kind, _name ) == 0 )')
        out.append('            {')
        out.append('                return true;')
        out.append('            }')
        out.append('        }')
        out.append('')
        out.append('        return false;')
        out.append('    }')
        out.append('')

    out.append('    void %s::_reset()' % q)
    out.append('    {')
    if base is not None:
        out.append('        %s::_reset();' % base)
    else:
        out.append('        m_userData = nullptr;')
        out.append('        m_strings = nullptr;')
    for attribute in record.attributes:
        value = field_default(attribute)
        if value is None:
            value = cpp_type(attribute) + '()'
        out.append('        %s = %s;' % (field(attribute), value))
        if attribute.optional:
            out.append('        %s = false;' % flag(attribute))
    for include in record.includes:
        out.append('        m_Includes_%s.clear();' % include.name)
    for generator in record.generators:
        out.append('        m_Generators_%s.clear();' % generator.name)
    out.append('    }')
    out.append('')

    for include in record.includes:
        define_class(include, out)
    for generator in record.generators:
        define_class(generator, out)
        for kind in generator.kinds:
            define_class(kind, out)


HEADER_NOTE = '// Generated by src/Resources/Vellum/generate_vellum.py from vellum.schema: edit those, not this.'


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding='utf-8') as handle:
            if handle.read() == text:
                return
    with open(path, 'w', encoding='utf-8') as handle:
        handle.write(text)


def generate_readers(roots, outdir):
    os.makedirs(outdir, exist_ok=True)
    for root in roots:
        header = [
            '#pragma once',
            '',
            HEADER_NOTE,
            '',
            '#include "Resources/Ledgrin/Metadata.h"',
            '#include "Resources/Ledgrin/MetadataArray.h"',
            '#include "Resources/Ledgrin/MetadataPointerArray.h"',
            '#include "Resources/Ledgrin/Reader.h"',
            '',
            '#include <cstddef>',
            '#include <cstdint>',
            '',
            'namespace Vellum',
            '{',
        ]
        declare_class(root, header, 4)
        header.append('}')
        write_if_changed(os.path.join(outdir, root.cls() + '.h'), '\n'.join(header) + '\n')

        source = [
            HEADER_NOTE,
            '',
            '#include "Resources/Vellum/%s.h"' % root.cls(),
            '',
            '#include "Resources/Ledgrin/MetadataParse.h"',
            '',
            '#include "Foundation/tessel/memory_reader_exception.h"',
            '',
            '#include <cstring>',
            '',
            'namespace Vellum',
            '{',
        ]
        define_class(root, source)
        if source[-1] == '':
            source.pop()
        source.append('}')
        write_if_changed(os.path.join(outdir, root.cls() + '.cpp'), '\n'.join(source) + '\n')


# ----------------------------------------------------------------------------------------------
# Writer table

def generate_table(roots, outfile):
    records = []

    def collect(record):
        for include in record.includes:
            collect(include)
        for generator in record.generators:
            for kind in generator.kinds:
                collect(kind)
            records.append(generator)
        records.append(record)

    for root in roots:
        collect(root)

    symbol = {}
    for index, record in enumerate(records):
        symbol[id(record)] = 's_record%d' % index

    out = [
        HEADER_NOTE,
        '',
        '#include "vellum-write/VellumSchema.h"',
        '',
        'namespace VellumWriter',
        '{',
        '    namespace',
        '    {',
    ]
    for record in records:
        out.append('        extern const SchemaRecord %s;' % symbol[id(record)])
    out.append('')
    for record in records:
        name = symbol[id(record)]
        attributes = 'nullptr'
        if record.attributes:
            attributes = name + '_attributes'
            out.append('        const SchemaAttribute %s[] = {' % attributes)
            for attribute in record.attributes:
                out.append('            {%d, "%s", %s, %s},' % (attribute.id, attribute.name, TYPES[attribute.type][2], 'true' if attribute.optional else 'false'))
            out.append('        };')
        includes = 'nullptr'
        if record.includes:
            includes = name + '_includes'
            out.append('        const SchemaRecord * const %s[] = {%s};' % (includes, ', '.join('&' + symbol[id(i)] for i in record.includes)))
        kinds = 'nullptr'
        if record.kinds:
            kinds = name + '_kinds'
            out.append('        const SchemaRecord * const %s[] = {%s};' % (kinds, ', '.join('&' + symbol[id(k)] for k in record.kinds)))
        family = '&' + symbol[id(record.parent_generator)] if record.role == 'kind' else 'nullptr'
        generator = '&' + symbol[id(record.generators[0])] if record.generators else 'nullptr'
        out.append('        const SchemaRecord %s = {"%s", %d, %s, %d, %s, %d, %s, %s, %s, %d};' % (
            name, record.name, record.id,
            attributes, len(record.attributes),
            includes, len(record.includes),
            family, generator,
            kinds, len(record.kinds)))
        out.append('')
    out.append('        const SchemaRecord * const s_roots[] = {%s};' % ', '.join('&' + symbol[id(r)] for r in roots))
    out.append('    }')
    out.append('')
    out.append('    const SchemaRecord * const * schemaRoots( std::size_t & _count )')
    out.append('    {')
    out.append('        _count = %d;' % len(roots))
    out.append('')
    out.append('        return s_roots;')
    out.append('    }')
    out.append('}')
    os.makedirs(os.path.dirname(os.path.abspath(outfile)), exist_ok=True)
    write_if_changed(outfile, '\n'.join(out) + '\n')


def main(argv):
    if len(argv) != 4 or argv[1] not in ('readers', 'table'):
        sys.stderr.write(__doc__)
        return 2
    try:
        roots = parse_schema(argv[2])
    except (SchemaError, ValueError, IndexError) as error:
        sys.stderr.write('generate_vellum: %s\n' % error)
        return 1
    if argv[1] == 'readers':
        generate_readers(roots, argv[3])
    else:
        generate_table(roots, argv[3])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
