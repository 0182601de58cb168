"""Small helpers shared by the content generators: scene objects and components as plain
dicts, and a JSON writer that keeps short values on one line so the files stay readable."""
import json
import os

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))


def rounded(value, places=3):
    """Numbers rounded for the file; -0.0 is written as 0 so reruns give the same bytes."""
    if isinstance(value, float):
        r = round(value, places)
        if r == int(r):
            return int(r)
        return r
    if isinstance(value, (list, tuple)):
        return [rounded(v, places) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v, places) for k, v in value.items()}
    return value


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update(fields)
    return c


def obj(name, components=(), children=(), position=None, rotation=None, scale=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def instance(prefab, name, position=None, rotation=None, scale=None, overrides=None):
    o = {"prefab": prefab, "name": name}
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if overrides:
        o["overrides"] = overrides
    return o


def mesh(kind, color, emission=None, unlit=None):
    c = comp("Mesh_Renderer", Mesh=kind, Base_Color=list(color) + ([1] if len(color) == 3 else []))
    if emission is not None:
        c["Emission"] = list(emission)
    if unlit is not None:
        c["Unlit"] = unlit
    return c


def _dump(value, indent, width, lead=0):
    flat = json.dumps(value, separators=(", ", ": "))
    if not isinstance(value, (dict, list)) or len(flat) + indent + lead <= width or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + _dump(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + _dump(v, indent + 2, width, len(json.dumps(k)) + 2)
             for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write(relative_path, document, check=False, width=110):
    """Writes document under assets/ and returns the path written. With check, writes nothing
    and returns None when the file already holds exactly that text, else the path."""
    path = os.path.join(ASSETS, relative_path)
    text = _dump(rounded(document), 0, width) + "\n"
    if check:
        try:
            with open(path, encoding="utf-8", newline="") as f:
                return None if f.read() == text else path
        except OSError:
            return path
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return path


def finish(stale, check):
    """Ends a generator run: with --check, names the files that differ and exits 1."""
    if not check:
        return 0
    for path in stale:
        print(f"{os.path.relpath(path, os.path.dirname(ASSETS))} differs from what its generator writes;"
              " run the generator and commit its output")
    return 1 if stale else 0
