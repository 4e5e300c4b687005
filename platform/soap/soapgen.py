#!/usr/bin/env python3
"""Turns a .soapschema file into the C++ of its SOAP clients.

    soapgen.py SCHEMA OUTDIR PREFIX

writes, into OUTDIR:
    PREFIXContracts.h/.cpp     enumerations, contract classes with typed
                               accessors, and the descriptor tables
    PREFIXPorts.h/.cpp         port-type descriptors and typed client classes
    PREFIXRegistration.h/.cpp  one registration routine per client, as a
                               table of registry calls behind a guard counter

The format is described in README.md beside this script. Any error in the
schema stops the generation with the file name and line number.
"""

import os
import re
import sys
import unicodedata

BUILTINS = {
    # schema name: soap::Kind
    'string': 'String',
    'int': 'Int',
    'long': 'Long',
    'short': 'Short',
    'unsignedByte': 'UnsignedByte',
    'boolean': 'Boolean',
    'double': 'Double',
    'decimal': 'Decimal',
    'dateTime': 'DateTime',
    'anyType': 'AnySimple',
    'xml': 'Xml',
}

FLAG_WORDS = {'optional': 1, 'unbounded': 2, 'nillable': 4, 'unqualified': 8, 'ref': 128}

CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern false
float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or
or_eq private protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid
typename union unsigned using virtual void volatile wchar_t while xor xor_eq NULL'''.split())

# Members of soap::Remotable and of the generated classes that an accessor must not hide.
RESERVED_MEMBERS = set('''xsType elementCount elementInfo elementIndex isSpecified isStored value assign
liveCount stringAt integerAt boolAt doubleAt decimalAt dateTimeAt objectAt variantAt bytesAt stringListAt
integerListAt doubleListAt objectListAt variantListAt typedObjectListAt assignObjectList enumListAt
assignEnumList release staticType call request reply soapAction contentType transport portType
registration method isLatin1 emit signals slots foreach forever'''.split())


class SchemaError(Exception):
    pass


# ---------------------------------------------------------------- model

class Namespace:
    def __init__(self, alias, uri):
        self.alias, self.uri = alias, uri


class TypeDecl:
    """complex, enum, array, text or stream."""

    def __init__(self, kind, name, ns, line):
        self.kind, self.name, self.ns, self.line = kind, name, ns, line
        self.clients = []
        self.element = False      # has a global element of the same name (a second registration)
        self.elements = []        # complex
        self.base_ref = None      # complex: (name, alias) of the XML base type
        self.base = None
        self.values = []          # enum
        self.item_ref = None      # array: builtin name or (name, alias)
        self.item = None          # array: TypeDecl or builtin name
        self.cpp = None           # C++ / registry internal name

    @property
    def key(self):
        return (self.ns.alias, self.name)


class Element:
    def __init__(self, name, type_ref, item_name, flags, ref_alias, line):
        self.name, self.type_ref, self.item_name, self.flags = name, type_ref, item_name, flags
        self.ref_alias, self.line = ref_alias, line
        self.type = None  # builtin name or TypeDecl
        self.index = 0
        self.owner = None


class Param:
    def __init__(self, name, type_ref, line):
        self.name, self.type_ref, self.line = name, type_ref, line
        self.direction = 'In'
        self.nillable = False
        self.item_name = None
        self.info_flags = None
        self.attr = None
        self.noinfo = False
        self.type = None


class Operation:
    def __init__(self, name, line):
        self.name, self.line = name, line
        self.params = []
        self.result_ref = None
        self.result = None
        self.result_item = None
        self.result_element = False  # the result is the global element of its type
        self.return_name = None
        self.method_flags = None
        self.result_flags = None
        self.result_attr = None
        self.no_result_info = False


class PortType:
    def __init__(self, name, ns, line):
        self.name, self.ns, self.line = name, ns, line
        self.clients = []
        self.encoding = 'utf-8'
        self.action = ''
        self.style = 'document'
        self.style_given = False
        self.binding = 'soap'
        self.methodinfo = 'wcf'
        self.paraminfo = 'wcf'
        self.operations = []


class Client:
    def __init__(self, name, line):
        self.name, self.line = name, line


class Schema:
    def __init__(self, path):
        self.path = path
        self.cpp_namespace = None
        self.prefixes = {}
        self.namespaces = {}
        self.clients = []
        self.types = []
        self.ports = []

    def error(self, line, message):
        raise SchemaError('%s:%d: %s' % (self.path, line, message))


# ---------------------------------------------------------------- parsing

# A colon is a separator only before blanks ("name: type"); inside a URI it
# stays part of the word. A word that starts with # starts a comment.
TOKEN = re.compile(r'"(?:[^"\\]|\\.)*"|->|[(),\[\]=]|:(?=\s|$)|(?:[^\s(),\[\]=":]|:(?!\s|$))+')


def tokenize(text):
    toks = []
    for tok in TOKEN.findall(text):
        if tok.startswith('#'):
            break
        toks.append(tok)
    return toks


def unquote(tok):
    if tok.startswith('"'):
        return re.sub(r'\\(.)', r'\1', tok[1:-1])
    return tok


def parse_ref(tok):
    if tok in BUILTINS:
        return tok
    if '@' in tok:
        name, alias = tok.split('@', 1)
        return (name, alias)
    return (tok, None)


def parse_clients(schema, toks, line):
    """[A B C] at the end of a head line."""
    if '[' not in toks:
        return toks, []
    i = toks.index('[')
    if toks[-1] != ']':
        schema.error(line, 'unclosed client list')
    return toks[:i], toks[i + 1:-1]


def parse(path):
    schema = Schema(path)
    with open(path, encoding='utf-8') as f:
        raw_lines = f.read().split('\n')

    block = None  # (kind, object)
    for number, raw in enumerate(raw_lines, 1):
        toks = tokenize(raw)
        if not toks:
            continue
        try:
            block = parse_line(schema, block, raw, toks, number)
        except IndexError:
            schema.error(number, 'incomplete line')
    if block:
        schema.error(len(raw_lines), 'missing "end"')
    if not schema.cpp_namespace:
        schema.error(1, 'no "cpp" namespace given')
    return schema


def parse_line(schema, block, raw, toks, number):
    """Parses one line; returns the block open after it."""
    indented = raw[0] in ' \t'
    if block:
        if toks == ['end']:
            return None
        if not indented:
            schema.error(number, 'missing "end" of the block opened before')
        kind, obj = block
        if kind == 'complex':
            parse_element(schema, obj, toks, number)
        elif kind == 'enum':
            obj.values.extend(toks)
        elif kind == 'porttype':
            parse_port_line(schema, obj, toks, number)
        return block
    if indented:
        schema.error(number, 'indented line outside a block')
    head = toks[0]
    if head == 'soapschema':
        if toks[1:] != ['1']:
            schema.error(number, 'unknown format version')
    elif head == 'cpp':
        schema.cpp_namespace = toks[1]
    elif head == 'prefix':
        schema.prefixes[toks[1]] = unquote(toks[2])
    elif head == 'namespace':
        alias, uri = toks[1], unquote(toks[2])
        if ':' in uri.split('/')[0] and uri.split(':', 1)[0] in schema.prefixes:
            p, rest = uri.split(':', 1)
            uri = schema.prefixes[p] + rest
        if alias in schema.namespaces:
            schema.error(number, 'namespace %s declared twice' % alias)
        schema.namespaces[alias] = Namespace(alias, uri)
    elif head == 'client':
        schema.clients.append(Client(toks[1], number))
    elif head in ('complex', 'enum', 'array', 'text', 'stream'):
        toks, clients = parse_clients(schema, toks, number)
        if len(toks) < 3:
            schema.error(number, '%s needs a name and a namespace' % head)
        t = TypeDecl(head, toks[1], ns_of(schema, toks[2], number), number)
        t.clients = clients
        rest = toks[3:]
        while rest:
            w = rest.pop(0)
            if w == 'element':
                t.element = True
            elif w == 'extends' and head == 'complex':
                t.base_ref = parse_ref(rest.pop(0))
            elif w == 'of' and head == 'array':
                t.item_ref = parse_ref(rest.pop(0))
            else:
                schema.error(number, 'unexpected "%s"' % w)
        if head == 'array' and t.item_ref is None:
            schema.error(number, 'array without "of"')
        schema.types.append(t)
        if head in ('complex', 'enum'):
            block = (head, t)
    elif head == 'porttype':
        toks, clients = parse_clients(schema, toks, number)
        p = PortType(toks[1], ns_of(schema, toks[2], number), number)
        p.clients = clients
        schema.ports.append(p)
        block = ('porttype', p)
    else:
        schema.error(number, 'unknown line "%s"' % head)
    return block


def ns_of(schema, alias, line):
    if alias not in schema.namespaces:
        schema.error(line, 'unknown namespace %s' % alias)
    return schema.namespaces[alias]


def parse_element(schema, t, toks, line):
    name = toks[0]
    if len(toks) < 3:
        schema.error(line, 'element %s needs a type and an occurrence' % name)
    type_ref = parse_ref(toks[1])
    rest = toks[2:]
    item = None
    flags = 0
    occurrence = None
    ref_alias = None
    while rest:
        w = rest.pop(0)
        if w == 'item':
            item = rest.pop(0)
        elif w == 'required':
            occurrence = 'required'
        elif w == 'optional':
            occurrence = 'optional'
            flags |= 1
        elif w == 'ref':
            flags |= 128
            if rest and rest[0] == '=':
                rest.pop(0)
                ref_alias = rest.pop(0)
        elif w in FLAG_WORDS:
            flags |= FLAG_WORDS[w]
        else:
            schema.error(line, 'unexpected "%s" in element %s' % (w, name))
    if occurrence is None:
        schema.error(line, 'element %s says neither optional nor required' % name)
    t.elements.append(Element(name, type_ref, item, flags, ref_alias, line))


def parse_port_line(schema, p, toks, line):
    key = toks[0]
    if key == 'encoding':
        p.encoding = unquote(toks[1])
    elif key == 'action':
        action = unquote(toks[1]) if len(toks) > 1 else ''
        m = re.match(r'\{(\w+)\}', action)
        if m:
            action = ns_of(schema, m.group(1), line).uri + action[m.end():]
        p.action = action
    elif key == 'style':
        if toks[1] not in ('document', 'rpc'):
            schema.error(line, 'style is document or rpc')
        p.style = toks[1]
        p.style_given = True
    elif key == 'binding':
        if toks[1] not in ('soap', 'httpget', 'httppost'):
            schema.error(line, 'binding is soap, httpget or httppost')
        p.binding = toks[1]
    elif key == 'methodinfo':
        p.methodinfo = toks[1]
    elif key == 'paraminfo':
        p.paraminfo = toks[1]
    elif key == 'op':
        p.operations.append(parse_operation(schema, toks[1:], line))
    else:
        schema.error(line, 'unknown port-type line "%s"' % key)


def parse_operation(schema, toks, line):
    op = Operation(toks[0], line)
    if len(toks) < 3 or toks[1] != '(':
        schema.error(line, 'operation %s needs a parameter list' % op.name)
    i = 2
    params = []
    current = []
    while i < len(toks):
        t = toks[i]
        i += 1
        if t == ')':
            break
        if t == ',':
            params.append(current)
            current = []
        else:
            current.append(t)
    if current:
        params.append(current)
    for ptoks in params:
        direction = 'In'
        if ptoks[0] in ('out', 'inout'):
            direction = 'Out' if ptoks[0] == 'out' else 'InOut'
            ptoks = ptoks[1:]
        if len(ptoks) < 3 or ptoks[1] != ':':
            schema.error(line, 'parameter "%s" of %s is not "name: type"' % (' '.join(ptoks), op.name))
        par = Param(ptoks[0], parse_ref(ptoks[2]), line)
        par.direction = direction
        rest = ptoks[3:]
        while rest:
            w = rest.pop(0)
            if w == 'nillable':
                par.nillable = True
            elif w == 'item':
                par.item_name = rest.pop(0)
            elif w == 'noinfo':
                par.noinfo = True
            elif w == 'info':
                rest.pop(0)
                par.info_flags = int(rest.pop(0))
            elif w == 'attr':
                rest.pop(0)
                par.attr = unquote(rest.pop(0))
            else:
                schema.error(line, 'unexpected "%s" in parameter %s of %s' % (w, par.name, op.name))
        op.params.append(par)
    rest = toks[i:]
    while rest:
        w = rest.pop(0)
        if w == '->':
            op.result_ref = parse_ref(rest.pop(0))
        elif w == 'element':
            op.result_element = True
        elif w == 'item':
            op.result_item = rest.pop(0)
        elif w in ('return', 'mflags', 'rflags', 'rattr'):
            rest.pop(0)
            v = unquote(rest.pop(0))
            if w == 'return':
                op.return_name = v
            elif w == 'mflags':
                op.method_flags = int(v)
            elif w == 'rflags':
                op.result_flags = int(v)
            else:
                op.result_attr = v
        elif w == 'noresultinfo':
            op.no_result_info = True
        else:
            schema.error(line, 'unexpected "%s" after the parameters of %s' % (w, op.name))
    return op


# ---------------------------------------------------------------- resolution

def resolve(schema):
    by_name = {}
    by_key = {}
    for t in schema.types:
        if t.key in by_key:
            schema.error(t.line, 'type %s@%s declared twice' % (t.name, t.ns.alias))
        by_key[t.key] = t
        by_name.setdefault(t.name, []).append(t)
    client_names = {c.name for c in schema.clients}
    for t in schema.types:
        for c in t.clients:
            if c not in client_names:
                schema.error(t.line, 'unknown client %s' % c)
    for p in schema.ports:
        for c in p.clients:
            if c not in client_names:
                schema.error(p.line, 'unknown client %s' % c)

    def lookup(ref, line):
        if isinstance(ref, str):
            return ref
        name, alias = ref
        if alias:
            t = by_key.get((alias, name))
            if not t:
                schema.error(line, 'unknown type %s@%s' % (name, alias))
            return t
        cands = by_name.get(name, [])
        if not cands:
            schema.error(line, 'unknown type %s' % name)
        if len(cands) > 1:
            schema.error(line, 'type %s is ambiguous: write %s' % (
                name, ' or '.join('%s@%s' % (name, c.ns.alias) for c in cands)))
        return cands[0]

    for t in schema.types:
        if t.kind == 'array':
            t.item = lookup(t.item_ref, t.line)
            if not isinstance(t.item, str) and t.item.kind not in ('complex', 'enum'):
                schema.error(t.line, 'array items must be built-in, complex or enumeration types')
        if t.kind == 'complex':
            if t.base_ref:
                t.base = lookup(t.base_ref, t.line)
                if isinstance(t.base, str) or t.base.kind != 'complex':
                    schema.error(t.line, 'the base of %s is not a complex type' % t.name)
            names = set()
            for e in t.elements:
                e.owner = t
                e.type = lookup(e.type_ref, e.line)
                if e.name in names:
                    schema.error(e.line, 'element %s twice in %s' % (e.name, t.name))
                names.add(e.name)
                if isinstance(e.type, TypeDecl):
                    if e.type.kind == 'array':
                        pass
                    elif e.item_name:
                        schema.error(e.line, 'only lists have an item name')
                elif e.item_name:
                    schema.error(e.line, 'only lists have an item name')
                if e.flags & 2 and not is_list(e.type):
                    schema.error(e.line, 'unbounded is for lists')
                if e.ref_alias:
                    ns_of(schema, e.ref_alias, e.line)
        if t.kind == 'enum' and not t.values:
            schema.error(t.line, 'enumeration %s has no values' % t.name)
    # bases before derived, no cycles
    for t in schema.types:
        seen = set()
        b = t
        while b and b.kind == 'complex':
            if id(b) in seen:
                schema.error(t.line, 'inheritance cycle at %s' % t.name)
            seen.add(id(b))
            b = b.base
    for p in schema.ports:
        if p.binding != 'soap' and p.style_given:
            schema.error(p.line, 'the HTTP binding of %s has no SOAP style' % p.name)
        names = set()
        for op in p.operations:
            if op.name in names:
                schema.error(op.line, 'operation %s twice' % op.name)
            names.add(op.name)
            for par in op.params:
                par.type = lookup(par.type_ref, par.line)
                if par.direction != 'In' and (is_list(par.type) or kind_of(par.type) in (
                        'Object', 'Decimal', 'DateTime', 'Bytes', 'Xml')):
                    schema.error(par.line, 'out parameters carry simple values only (%s)' % par.name)
            if op.result_ref:
                op.result = lookup(op.result_ref, op.line)
            if op.result_element and not (isinstance(op.result, TypeDecl) and op.result.element
                                          and op.result.kind in ('complex', 'array')):
                schema.error(op.line, 'the result of %s is no complex or array type with a global element' % op.name)
            if p.paraminfo == 'wcf':
                for par in op.params:
                    if is_list(par.type) and not par.item_name and not par.noinfo:
                        schema.error(par.line, 'list parameter %s needs its item name' % par.name)


def number_elements(schema):
    for t in schema.types:
        if t.kind == 'complex':
            first = len(all_elements(t.base)) if t.base else 0
            for n, e in enumerate(t.elements):
                e.index = first + n


def is_list(t):
    return isinstance(t, TypeDecl) and t.kind == 'array'


def kind_of(t):
    """Kind of a value (of each item for lists)."""
    if isinstance(t, str):
        return BUILTINS[t]
    if t.kind == 'array':
        return kind_of(t.item)
    return {'complex': 'Object', 'enum': 'Enum', 'text': 'String', 'stream': 'Bytes'}[t.kind]


def all_elements(t):
    return (all_elements(t.base) if t.base else []) + t.elements


# ---------------------------------------------------------------- naming

def assign_names(schema):
    by_name = {}
    for t in schema.types:
        by_name.setdefault(t.name, []).append(t)
    used = set()
    for t in schema.types:
        t.cpp = t.name if len(by_name[t.name]) == 1 else '%s_%s' % (t.name, t.ns.alias)
        if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', t.cpp) or t.cpp in CPP_KEYWORDS:
            t.cpp = re.sub(r'\W', '_', t.cpp) + '_'
        if t.cpp in used:
            schema.error(t.line, 'C++ name %s taken twice' % t.cpp)
        used.add(t.cpp)
    for t in schema.types:
        if t.element:
            twin = t.cpp + 'Element'
            if twin in used:
                schema.error(t.line, 'C++ name %s of the global element is taken' % twin)
            used.add(twin)
    for p in schema.ports:
        if p.name in used:
            schema.error(p.line, 'port type %s has the name of a type' % p.name)
        used.add(p.name)
    for t in schema.types:
        if t.kind != 'complex':
            continue
        members = set()
        for e in t.elements:
            e.cpp = member_name(e.name)
            if e.cpp == t.cpp:
                e.cpp += '_'
            for m in (e.cpp, 'set' + e.cpp, e.cpp + '_Specified'):
                if m in members:
                    schema.error(e.line, 'accessor %s of %s clashes with another' % (m, t.name))
                members.add(m)


def member_name(name):
    n = re.sub(r'\W', '_', name)
    if n in CPP_KEYWORDS or n in RESERVED_MEMBERS or n[0].isdigit():
        n += '_'
    return n


def enumerator(value):
    """C++ name of an enumeration value: the wire name in ASCII letters
    (Poupança -> Poupanca), so that every tool reads the generated code."""
    ascii_name = unicodedata.normalize('NFKD', value).encode('ascii', 'ignore').decode('ascii')
    n = re.sub(r'[^A-Za-z0-9_]', '_', ascii_name)
    if not n or n[0].isdigit():
        n = '_' + n
    if n in CPP_KEYWORDS:
        n += '_'
    return n


# ---------------------------------------------------------------- emission helpers

def u(text):
    """A char16_t literal."""
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append('\\u%04x' % ord(ch))
    return 'u"' + ''.join(out) + '"'


def view(text):
    return '{}' if text == '' else u(text)


def step(action, target, first='{}', second='{}', third='{}', flags=0):
    """One soap::RegistrationStep initialiser; an absent text is {}."""
    return '{soap::RegistrationStep::%s, %s, %s, %s, %s, %d}' % (action, target, first, second, third, flags)


class Gen:
    def __init__(self, schema, prefix):
        self.s = schema
        self.prefix = prefix
        self.ns = schema.cpp_namespace

    def begin_file(self, header):
        """The lines of a generated file, opened with its banner, and their appender."""
        out = ['// Generated by soapgen.py from %s. Do not edit.' % os.path.basename(self.s.path)]
        if header:
            out.append('#pragma once')
        return out, out.append

    def end_file(self, out):
        """Closes the file's namespace; returns its text."""
        out.append('} // namespace %s' % self.ns)
        return '\n'.join(out) + '\n'

    def q(self, t):
        """Qualified C++ class or enum name."""
        return '::%s::%s' % (self.ns, t.cpp)

    def xs(self, name):
        return '::%s::xs::%s' % (self.ns, name)

    @staticmethod
    def descriptor_names(t):
        """C++ names of a type's descriptors: its own, then its global element's twin."""
        return [t.cpp, t.cpp + 'Element'] if t.element else [t.cpp]

    def type_desc(self, t):
        """Address of the descriptor of a declared type."""
        if t.kind == 'complex':
            return '&%s::staticType' % self.q(t)
        return '&%s' % self.xs(t.cpp)

    def item_desc(self, t):
        """Address of the descriptor of an array's items; nullptr for built-in items."""
        return 'nullptr' if isinstance(t.item, str) else self.type_desc(t.item)

    def typeref(self, t, element=False):
        """soap::TypeRef initialiser for a type (builtin name or TypeDecl);
        element: the type's global element (its element class or twin array)."""
        kind = kind_of(t)
        if is_list(t):
            return '{soap::Kind::%s, true, %s, &%s%s}' % (kind, self.item_desc(t), self.xs(t.cpp),
                                                        'Element' if element else '')
        if element:
            return '{soap::Kind::%s, false, %s, nullptr, true}' % (kind, self.type_desc(t))
        if isinstance(t, str):
            return '{soap::Kind::%s, false, nullptr, nullptr}' % kind
        return '{soap::Kind::%s, false, %s, nullptr}' % (kind, self.type_desc(t))

    # C++ value types for accessors and proxies
    def value_type(self, t):
        kind = kind_of(t)
        if is_list(t):
            return {'String': 'QStringList', 'Xml': 'QStringList', 'Int': 'QList<int>', 'Long': 'QList<qint64>',
                    'Short': 'QList<qint16>', 'UnsignedByte': 'QList<quint8>', 'Boolean': 'QList<bool>',
                    'Double': 'QList<double>', 'AnySimple': 'QVariantList',
                    'Enum': 'QList<%s>' % (self.q(t.item) if not isinstance(t.item, str) else ''),
                    'Object': 'soap::ObjectListOf<%s>' % (self.q(t.item) if not isinstance(t.item, str) else '')}[kind]
        return {'String': 'QString', 'Xml': 'QString', 'Int': 'int', 'Long': 'qint64', 'Short': 'qint16',
                'UnsignedByte': 'quint8', 'Boolean': 'bool', 'Double': 'double',
                'Decimal': 'soap::XsDecimal *', 'DateTime': 'soap::XsDateTime *', 'AnySimple': 'QVariant',
                'Bytes': 'QByteArray',
                'Enum': self.q(t) if not isinstance(t, str) else '',
                'Object': '%s *' % self.q(t) if not isinstance(t, str) else ''}[kind]

    def in_param(self, t):
        """Parameter declaration type for passing a value in."""
        vt = self.value_type(t)
        kind = kind_of(t)
        if is_list(t) or kind in ('String', 'Xml', 'AnySimple', 'Bytes'):
            return 'const %s &' % vt
        if kind == 'Object':
            return 'const %s *' % self.q(t)
        if kind in ('Decimal', 'DateTime'):
            return 'const %s' % vt
        return vt + ' '

    def to_value(self, t, expr):
        """Expression turning a C++ argument into a soap::Value."""
        kind = kind_of(t)
        if is_list(t):
            if kind in ('String', 'Xml', 'Long', 'AnySimple', 'Double'):
                return 'soap::Value(%s)' % expr
            if kind == 'Object':
                return 'soap::Value(%s.items())' % expr
            return 'soap::Value(QList<qint64>(%s.cbegin(), %s.cend()))' % (expr, expr)
        if kind in ('Int', 'Short', 'UnsignedByte', 'Long', 'Enum'):
            return 'soap::Value(qint64(%s))' % expr
        if kind == 'Object':
            return 'soap::Value(const_cast<soap::Remotable *>(static_cast<const soap::Remotable *>(%s)))' % expr
        if kind == 'Decimal':
            return 'soap::Value(const_cast<soap::XsDecimal *>(%s))' % expr
        if kind == 'DateTime':
            return 'soap::Value(const_cast<soap::XsDateTime *>(%s))' % expr
        return 'soap::Value(%s)' % expr

    def from_value(self, t, expr):
        """Expression turning a soap::Value (an rvalue the caller may own) into the C++ type."""
        kind = kind_of(t)
        if is_list(t):
            if kind in ('String', 'Xml'):
                return 'std::get<QStringList>(%s)' % expr
            if kind == 'Long':
                return 'std::get<QList<qint64>>(%s)' % expr
            if kind == 'Double':
                return 'std::get<QList<double>>(%s)' % expr
            if kind == 'AnySimple':
                return 'std::get<QVariantList>(%s)' % expr
            return None
        return {'String': 'std::get<QString>(%s)', 'Xml': 'std::get<QString>(%s)',
                'Int': 'int(std::get<qint64>(%s))', 'Long': 'std::get<qint64>(%s)',
                'Short': 'qint16(std::get<qint64>(%s))', 'UnsignedByte': 'quint8(std::get<qint64>(%s))',
                'Boolean': 'std::get<bool>(%s)', 'Double': 'std::get<double>(%s)',
                'AnySimple': 'std::get<QVariant>(%s)', 'Bytes': 'std::get<QByteArray>(%s)',
                'Enum': ('static_cast<%s>(std::get<qint64>(%%s))' % self.q(t)) if not isinstance(t, str) else None,
                }.get(kind, '%s') % expr

    # ------------------------------------------------------------ contracts header

    def contracts_header(self):
        s = self.s
        out, w = self.begin_file(header=True)
        w('')
        w('#include "platform/soap/Remotable.h"')
        w('#include "platform/soap/XsDateTime.h"')
        w('#include "platform/soap/XsDecimal.h"')
        w('')
        w('#include <span>')
        w('')
        w('namespace %s {' % self.ns)
        w('')
        # enumerations
        for t in s.types:
            if t.kind != 'enum':
                continue
            w('enum class %s : qint32 {' % t.cpp)
            names = [enumerator(v) for v in t.values]
            if len(set(names)) != len(names):
                raise SchemaError('%s:%d: values of %s clash in C++' % (self.s.path, t.line, t.name))
            for v, n in zip(t.values, names):
                w('    %s,%s' % (n, '' if n == v else ' // %s' % v))
            w('};')
        w('')
        # descriptors
        w('namespace xs {')
        for t in s.types:
            if t.kind == 'enum':
                w('extern const soap::EnumType %s;' % t.cpp)
            elif t.kind == 'array':
                for name in self.descriptor_names(t):
                    w('extern const soap::ArrayType %s;' % name)
            elif t.kind in ('text', 'stream'):
                for name in self.descriptor_names(t):
                    w('extern const soap::TypeInfo %s;' % name)
            elif t.kind == 'complex':
                for name in self.descriptor_names(t):
                    w('extern const soap::ClassInfo %s_class;' % name)
        w('} // namespace xs')
        w('')
        for t in s.types:
            if t.kind == 'enum':
                w('inline const soap::EnumType &xsEnumType(%s) { return xs::%s; }' % (t.cpp, t.cpp))
        w('')
        complexes = self.ordered_complex()
        for t in complexes:
            w('class %s;' % t.cpp)
        w('')
        for t in complexes:
            self.class_decl(t, w)
        w('// Accessors of object elements, defined once every class is complete.')
        for t in complexes:
            for e in t.elements:
                for _, defn in self.accessors(t, e, e.index):
                    if defn:
                        w(defn)
        w('')
        w('// Every complex type of the schema, in schema order.')
        w('std::span<const soap::ComplexType *const> complexTypes();')
        w('')
        return self.end_file(out)

    def ordered_complex(self):
        done, order = set(), []

        def visit(t):
            if id(t) in done:
                return
            if t.base:
                visit(t.base)
            done.add(id(t))
            order.append(t)
        for t in self.s.types:
            if t.kind == 'complex':
                visit(t)
        return order

    def class_decl(self, t, w):
        base = self.q(t.base) if t.base else 'soap::Remotable'
        w('class %s : public %s' % (t.cpp, base))
        w('{')
        w('public:')
        w('    %s() : %s(staticType) {}' % (t.cpp, t.cpp))
        w('    static const soap::ComplexType staticType;')
        for e in t.elements:
            for decl, _ in self.accessors(t, e, e.index):
                w(decl)
        w('')
        w('protected:')
        w('    explicit %s(const soap::ComplexType &type) : %s(type) {}' % (t.cpp, base))
        w('};')
        if t.element:
            w('class %sElement final : public %s' % (t.cpp, t.cpp))
            w('{')
            w('};')
        w('')

    def accessors(self, t, e, i):
        """(declaration, definition) of each accessor of an element. Simple
        accessors are defined in the class; object accessors after all classes,
        where every class is complete. Each is one call into soap::Remotable,
        so a translation unit compiles only the few it uses."""
        kind = kind_of(e.type)
        n = e.cpp
        out = []

        def acc(ret, name, params, body, const=False):
            c = ' const' if const else ''
            sep = '' if ret.endswith('*') or ret.endswith('&') else ' '
            if kind == 'Object' and not is_list(e.type):
                out.append(('    %s%s%s(%s)%s;' % (ret, sep, name, params, c),
                            'inline %s%s%s::%s(%s)%s { %s }' % (ret, sep, t.cpp, name, params, c, body)))
            else:
                out.append(('    %s%s%s(%s)%s { %s }' % (ret, sep, name, params, c, body), None))

        def pair(ret, get, param, set_body):
            acc(ret, n, '', 'return %s;' % get, const=True)
            acc('void', 'set' + n, param, set_body)

        if is_list(e.type):
            vt = self.value_type(e.type)
            if kind in ('String', 'Xml'):
                pair('const QStringList &', 'stringListAt(%d)' % i, 'const QStringList &v', 'assignStringList(%d, v);' % i)
            elif kind == 'Long':
                pair('const QList<qint64> &', 'integerListAt(%d)' % i, 'const QList<qint64> &v',
                     'assignIntegerList(%d, v);' % i)
            elif kind in ('Int', 'Short', 'UnsignedByte', 'Boolean'):
                acc(vt, n, '', 'const auto &l = integerListAt(%d);\n    return %s(l.cbegin(), l.cend());' % (i, vt),
                    const=True)
                acc('void', 'set' + n, 'const %s &v' % vt, 'assignIntegerList(%d, QList<qint64>(v.cbegin(), v.cend()));' % i)
            elif kind == 'Double':
                pair('const QList<double> &', 'doubleListAt(%d)' % i, 'const QList<double> &v', 'assignDoubleList(%d, v);' % i)
            elif kind == 'AnySimple':
                pair('const QVariantList &', 'variantListAt(%d)' % i, 'const QVariantList &v',
                     'assignVariantList(%d, v);' % i)
            elif kind == 'Enum':
                pair(vt, 'enumListAt<%s>(%d)' % (self.q(e.type.item), i), 'const %s &v' % vt,
                     'assignEnumList(%d, v);' % i)
            elif kind == 'Object':
                pair(vt, '%s(objectListAt(%d))' % (vt, i), 'const %s &v' % vt, 'assignObjectList(%d, v.items());' % i)
            else:
                raise SchemaError('%s:%d: lists of %s are not supported' % (self.s.path, e.line, kind))
        elif kind in ('String', 'Xml'):
            pair('const QString &', 'stringAt(%d)' % i, 'const QString &v', 'assignString(%d, v);' % i)
        elif kind in ('Int', 'Long', 'Short', 'UnsignedByte'):
            vt = self.value_type(e.type)
            pair(vt, '%s(integerAt(%d))' % (vt, i), '%s v' % vt, 'assignInteger(%d, qint64(v));' % i)
        elif kind == 'Boolean':
            pair('bool', 'boolAt(%d)' % i, 'bool v', 'assignBool(%d, v);' % i)
        elif kind == 'Double':
            pair('double', 'doubleAt(%d)' % i, 'double v', 'assignDouble(%d, v);' % i)
        elif kind == 'Decimal':
            pair('soap::XsDecimal *', 'decimalAt(%d)' % i, 'soap::XsDecimal *v', 'assignDecimal(%d, v);' % i)
        elif kind == 'DateTime':
            pair('soap::XsDateTime *', 'dateTimeAt(%d)' % i, 'soap::XsDateTime *v', 'assignDateTime(%d, v);' % i)
        elif kind == 'AnySimple':
            pair('const QVariant &', 'variantAt(%d)' % i, 'const QVariant &v', 'assignVariant(%d, v);' % i)
        elif kind == 'Bytes':
            pair('const QByteArray &', 'bytesAt(%d)' % i, 'const QByteArray &v', 'assignBytes(%d, v);' % i)
        elif kind == 'Enum':
            vt = self.value_type(e.type)
            pair(vt, 'static_cast<%s>(integerAt(%d))' % (vt, i), '%s v' % vt, 'assignInteger(%d, qint64(v));' % i)
        elif kind == 'Object':
            c = self.q(e.type)
            pair('%s *' % c, 'static_cast<%s *>(objectAt(%d))' % (c, i), '%s *v' % c, 'assignObject(%d, v);' % i)
        if e.flags & 1:
            acc('bool', n + '_Specified', '', 'return isSpecified(%d);' % i, const=True)
        return out

    # ------------------------------------------------------------ contracts source

    def contracts_source(self):
        s = self.s
        out, w = self.begin_file(header=False)
        w('#include "%sContracts.h"' % self.prefix)
        w('')
        w('namespace %s {' % self.ns)
        w('')
        w('namespace {')
        w('template <class T>')
        w('soap::Remotable *createInstance()')
        w('{')
        w('    return new T;')
        w('}')
        w('} // namespace')
        w('')
        w('namespace xs {')
        w('')
        for t in s.types:
            if t.kind == 'enum':
                w('static constexpr QStringView %s_values[] = {' % t.cpp)
                for v in t.values:
                    w('    %s,' % u(v))
                w('};')
                w('constinit const soap::EnumType %s{{soap::TypeKind::Enumeration, %s, %s, %s}, %s_values, %d};'
                  % (t.cpp, u(t.name), u(t.ns.uri), u(t.cpp), t.cpp, len(t.values)))
            elif t.kind == 'array':
                for name in self.descriptor_names(t):
                    w('constinit const soap::ArrayType %s{{soap::TypeKind::Array, %s, %s, %s}, soap::Kind::%s, %s};'
                      % (name, u(t.name), u(t.ns.uri), u(name), kind_of(t.item), self.item_desc(t)))
            elif t.kind in ('text', 'stream'):
                tk = 'Text' if t.kind == 'text' else 'Stream'
                for name in self.descriptor_names(t):
                    w('constinit const soap::TypeInfo %s{soap::TypeKind::%s, %s, %s, %s};'
                      % (name, tk, u(t.name), u(t.ns.uri), u(name)))
        w('')
        for t in s.types:
            if t.kind != 'complex':
                continue
            for name in self.descriptor_names(t):
                w('constinit const soap::ClassInfo %s_class{%s, &%s::staticType, &createInstance<%s>};'
                  % (name, u(name), t.cpp, name))
        w('')
        w('} // namespace xs')
        w('')
        w('namespace {')
        for t in self.ordered_complex():
            els = all_elements(t)
            if not els:
                continue
            w('constexpr soap::ElementInfo %s_elements[] = {' % t.cpp)
            for e in els:
                owner = e.owner
                if e.flags & 128:
                    if e.ref_alias:
                        uri = self.s.namespaces[e.ref_alias].uri
                    elif isinstance(e.type, TypeDecl):
                        uri = (e.type.item.ns.uri if is_list(e.type) and not isinstance(e.type.item, str)
                               else e.type.ns.uri)
                    else:
                        uri = owner.ns.uri
                else:
                    uri = owner.ns.uri
                item_name = item_uri = ''
                if is_list(e.type):
                    item_uri = e.type.ns.uri
                    item_name = e.item_name or ''
                w('    {%s, %s, %s, %d, %s, %s},' % (u(e.name), u(uri), self.typeref(e.type), e.flags,
                                                   view(item_name), view(item_uri)))
            w('};')
        w('} // namespace')
        w('')
        for t in self.ordered_complex():
            els = all_elements(t)
            first = len(all_elements(t.base)) if t.base else 0
            w('constinit const soap::ComplexType %s::staticType{{soap::TypeKind::Complex, %s, %s, %s}, %s, %s, %d, %d, &xs::%s_class, %s};'
              % (t.cpp, u(t.name), u(t.ns.uri), u(t.cpp),
                 ('&%s::staticType' % self.q(t.base)) if t.base else 'nullptr',
                 ('%s_elements' % t.cpp) if els else 'nullptr', len(els), first, t.cpp,
                 ('&xs::%sElement_class' % t.cpp) if t.element else 'nullptr'))
        w('')
        w('namespace {')
        w('constexpr const soap::ComplexType *g_complexTypes[] = {')
        for t in s.types:
            if t.kind == 'complex':
                w('    &%s::staticType,' % t.cpp)
        w('};')
        w('} // namespace')
        w('')
        w('std::span<const soap::ComplexType *const> complexTypes()')
        w('{')
        w('    return g_complexTypes;')
        w('}')
        w('')
        return self.end_file(out)

    # ------------------------------------------------------------ ports

    def ports_header(self):
        out, w = self.begin_file(header=True)
        w('')
        w('#include "%sContracts.h"' % self.prefix)
        w('')
        w('#include "platform/soap/RemoteInterface.h"')
        w('')
        w('#include <memory>')
        w('')
        w('namespace %s {' % self.ns)
        w('')
        w('namespace xs {')
        for p in self.s.ports:
            w('extern const soap::InterfaceType %s;' % p.name)
        w('} // namespace xs')
        w('')
        for p in self.s.ports:
            w('// Client of the port type %s. Arguments stay the caller\'s; the returned' % p.name)
            w('// answer belongs to the caller.')
            w('class %s : public soap::RemoteInterface' % p.name)
            w('{')
            w('public:')
            w('    explicit %s(const QUrl &endpoint) : soap::RemoteInterface(xs::%s, endpoint) {}' % (p.name, p.name))
            for op in p.operations:
                w('    %s %s(%s);' % (self.result_type(op), op.name, self.param_list(op)))
            w('};')
            w('')
        return self.end_file(out)

    def result_type(self, op):
        r = op.result
        if r is None:
            return 'void'
        kind = kind_of(r)
        if is_list(r):
            return self.value_type(r)
        if kind == 'Object':
            return 'std::unique_ptr<%s%s>' % (self.q(r), 'Element' if op.result_element else '')
        if kind == 'Decimal':
            return 'std::unique_ptr<soap::XsDecimal>'
        if kind == 'DateTime':
            return 'std::unique_ptr<soap::XsDateTime>'
        return self.value_type(r)

    def param_list(self, op):
        parts = []
        for par in op.params:
            if par.direction == 'In':
                parts.append('%s%s' % (self.in_param(par.type), member_name(par.name)))
            else:
                parts.append('%s &%s' % (self.value_type(par.type), member_name(par.name)))
        return ', '.join(parts)

    def ports_source(self):
        out, w = self.begin_file(header=False)
        w('#include "%sPorts.h"' % self.prefix)
        w('')
        w('namespace %s {' % self.ns)
        w('')
        w('namespace {')
        for p in self.s.ports:
            for op in p.operations:
                if not op.params:
                    continue
                w('constexpr soap::ParameterType %s_%s_params[] = {' % (p.name, op.name))
                for par in op.params:
                    w('    {%s, %s, soap::ParamDirection::%s},' % (u(par.name), self.typeref(par.type), par.direction))
                w('};')
            w('constexpr soap::MethodType %s_methods[] = {' % p.name)
            for op in p.operations:
                params = ('%s_%s_params' % (p.name, op.name)) if op.params else 'nullptr'
                result = (self.typeref(op.result, op.result_element) if op.result is not None
                          else '{soap::Kind::String}')
                w('    {%s, %s, %d, %s, %s},' % (u(op.name), params, len(op.params),
                                               'true' if op.result is not None else 'false', result))
            w('};')
        w('} // namespace')
        w('')
        w('namespace xs {')
        for p in self.s.ports:
            binding = {'soap': '', 'httpget': ', soap::Binding::HttpGet',
                       'httppost': ', soap::Binding::HttpPost'}[p.binding]
            w('constinit const soap::InterfaceType %s{%s, %s_methods, %d%s};' % (p.name, u(p.name), p.name,
                                                                                len(p.operations), binding))
        w('} // namespace xs')
        w('')
        for p in self.s.ports:
            for op in p.operations:
                self.proxy(p, op, w)
        return self.end_file(out)

    def proxy(self, p, op, w):
        w('%s %s::%s(%s)' % (self.result_type(op), p.name, op.name, self.param_list(op)))
        w('{')
        args = [self.to_value(par.type, member_name(par.name)) for par in op.params if par.direction != 'Out']
        call = 'call(%s, {%s})' % (u(op.name), ', '.join(args))
        outs = [par for par in op.params if par.direction != 'In']
        r = op.result
        if r is None and not outs:
            w('    %s;' % call)
            w('}')
            w('')
            return
        w('    soap::Reply reply = %s;' % call)
        for par in outs:
            w('    if (const soap::Value v = reply.output(%s); v.index() != 0)' % u(par.name))
            w('        %s = %s;' % (member_name(par.name), self.from_value(par.type, 'v')))
        if r is not None:
            kind = kind_of(r)
            if is_list(r) and kind == 'Object':
                w('    return %s(reply.takeObjects());' % self.value_type(r))
            elif is_list(r) and kind in ('Int', 'Short', 'UnsignedByte', 'Boolean', 'Enum'):
                vt = self.value_type(r)
                w('    const auto &l = std::get<QList<qint64>>(reply.result());')
                w('    %s out;' % vt)
                w('    for (qint64 v : l)')
                w('        out.append(%s(v));' % ('static_cast<%s>' % self.q(r.item) if kind == 'Enum' else vt[6:-1]))
                w('    return out;')
            elif kind == 'Object':
                cls = self.q(r) + ('Element' if op.result_element else '')
                w('    return std::unique_ptr<%s>(static_cast<%s *>(reply.takeObject().release()));' % (cls, cls))
            elif kind == 'Decimal':
                w('    soap::Value v = reply.takeResult();')
                w('    return std::unique_ptr<soap::XsDecimal>(std::get<soap::XsDecimal *>(v));')
            elif kind == 'DateTime':
                w('    soap::Value v = reply.takeResult();')
                w('    return std::unique_ptr<soap::XsDateTime>(std::get<soap::XsDateTime *>(v));')
            else:
                w('    return %s;' % self.from_value(r, 'reply.result()'))
        w('}')
        w('')

    # ------------------------------------------------------------ registration

    def attr_namespace(self, t, item=None):
        if is_list(t):
            text = '[Namespace="%s"' % t.ns.uri
            if item:
                text += ', ArrayItemName="%s"' % item
            return text + ']'
        if isinstance(t, str):
            return ''
        return '[Namespace="%s"]' % t.ns.uri

    def param_info(self, p, par):
        """(attribute text, flags) or None."""
        if par.noinfo:
            return None
        kind = kind_of(par.type)
        if par.attr is not None:
            return (par.attr, par.info_flags if par.info_flags is not None else 4)
        if par.info_flags is not None:
            return (self.attr_namespace(par.type, par.item_name), par.info_flags)
        if p.paraminfo != 'wcf':
            return None
        if is_list(par.type):
            return (self.attr_namespace(par.type, par.item_name), 4)
        if kind == 'Object':
            return (self.attr_namespace(par.type), 4)
        if kind in ('Enum', 'Bytes') and not isinstance(par.type, str):
            return (self.attr_namespace(par.type), 0)
        if kind in ('String', 'Xml', 'AnySimple'):
            return ('', 4)
        if kind in ('Int', 'Long', 'Short', 'UnsignedByte'):
            return None
        # boolean, double, decimal, dateTime
        return ('', 4) if par.nillable else None

    def registration_steps(self, client):
        steps = []
        for p in self.s.ports:
            if client.name not in p.clients:
                continue
            port = '&xs::%s' % p.name
            steps.append(step('Interface', port, u(p.ns.uri), u(p.encoding)))
            steps.append(step('DefaultSOAPAction', port, view(p.action)))
            if p.style == 'document' and p.binding == 'soap':
                steps.append(step('InvokeOptions', port))
            for op in p.operations:
                return_name = op.return_name or (op.name + 'Result')
                if p.methodinfo == 'wcf' or op.method_flags is not None:
                    flags = op.method_flags if op.method_flags is not None else 5
                    steps.append(step('MethodInfo', port, u(op.name), u('[ReturnName="%s"]' % return_name), flags=flags))
                for par in op.params:
                    info = self.param_info(p, par)
                    if info is None:
                        continue
                    steps.append(step('ParamInfo', port, u(op.name), u(par.name), view(info[0]), info[1]))
                if op.result is not None and not op.no_result_info and (
                        p.paraminfo == 'wcf' or op.result_flags is not None or op.result_attr is not None):
                    attr = op.result_attr if op.result_attr is not None else self.attr_namespace(op.result, op.result_item)
                    flags = op.result_flags if op.result_flags is not None else 4
                    steps.append(step('ParamInfo', port, u(op.name), u(return_name), view(attr), flags))
        twins = []
        for t in self.s.types:
            if client.name not in t.clients:
                continue
            external = '' if t.cpp == t.name else t.name
            if t.kind == 'complex':
                steps.append(step('XSClass', '&xs::%s_class' % t.cpp, u(t.ns.uri), u(t.cpp), view(external)))
                for e in t.elements:
                    if is_list(e.type) and e.item_name:
                        steps.append(step('ExternalPropName', '&xs::%s_class' % t.cpp, u(e.name),
                                          u('[ArrayItemName="%s"]' % e.item_name)))
                if t.element:
                    twins.append(step('XSClass', '&xs::%sElement_class' % t.cpp, u(t.ns.uri), u(t.cpp + 'Element'),
                                      u(t.name)))
            else:
                steps.append(step('XSInfo', '&xs::%s' % t.cpp, u(t.ns.uri), u(t.cpp), view(external)))
                if t.element:
                    twins.append(step('XSInfo', '&xs::%sElement' % t.cpp, u(t.ns.uri), u(t.cpp + 'Element'),
                                      u(t.name)))
        return steps + twins

    def registration_header(self):
        out, w = self.begin_file(header=True)
        w('')
        w('namespace %s {' % self.ns)
        w('')
        for c in self.s.clients:
            w('// Registers the port types and contracts of the %s client with the SOAP' % c.name)
            w('// runtime, once per process: a guard counter makes every further call')
            w('// return at once. unregister%s() only counts the guard back.' % c.name)
            w('void register%s();' % c.name)
            w('void unregister%s();' % c.name)
            w('')
        return self.end_file(out)

    def registration_source(self):
        out, w = self.begin_file(header=False)
        w('#include "%sRegistration.h"' % self.prefix)
        w('')
        w('#include "%sPorts.h"' % self.prefix)
        w('')
        w('#include "platform/soap/Registry.h"')
        w('')
        w('#include <atomic>')
        w('')
        w('namespace %s {' % self.ns)
        w('')
        w('namespace {')
        for c in self.s.clients:
            steps = self.registration_steps(c)
            w('')
            w('constinit const soap::RegistrationStep %s_steps[] = {' % c.name)
            for st in steps:
                w('    %s,' % st)
            w('};')
            w('std::atomic<int> %s_guard{0};' % c.name)
        w('} // namespace')
        w('')
        for c in self.s.clients:
            w('void register%s()' % c.name)
            w('{')
            w('    if (%s_guard.fetch_sub(1) != 0)' % c.name)
            w('        return;')
            w('    soap::runRegistration(%s_steps, int(std::size(%s_steps)));' % (c.name, c.name))
            w('}')
            w('')
            w('void unregister%s()' % c.name)
            w('{')
            w('    %s_guard.fetch_add(1);' % c.name)
            w('}')
            w('')
        return self.end_file(out)


def write(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    path, outdir, prefix = argv[1:]
    try:
        schema = parse(path)
        resolve(schema)
        number_elements(schema)
        assign_names(schema)
        gen = Gen(schema, prefix)
        files = {
            prefix + 'Contracts.h': gen.contracts_header(),
            prefix + 'Contracts.cpp': gen.contracts_source(),
            prefix + 'Ports.h': gen.ports_header(),
            prefix + 'Ports.cpp': gen.ports_source(),
            prefix + 'Registration.h': gen.registration_header(),
            prefix + 'Registration.cpp': gen.registration_source(),
        }
    except SchemaError as e:
        print('soapgen: %s' % e, file=sys.stderr)
        return 1
    os.makedirs(outdir, exist_ok=True)
    for name, text in files.items():
        write(os.path.join(outdir, name), text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
