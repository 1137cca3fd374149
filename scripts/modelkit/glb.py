"""glTF 2.0 binary: a writer for our models and a reader for checking and
previewing them."""

import json
import struct

FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
ARRAY, ELEMENTS = 34962, 34963
NCOMP = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
FMT = {FLOAT: "f", UBYTE: "B", USHORT: "H", UINT: "I", 5120: "b", 5122: "h"}
SIZE = {FLOAT: 4, UBYTE: 1, USHORT: 2, UINT: 4, 5120: 1, 5122: 2}


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def r6(v):
    return [round(float(x), 6) + 0.0 for x in v]


class Writer:
    def __init__(self, generator="make-models"):
        self.j = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": []}],
                  "nodes": [], "meshes": [], "materials": [], "textures": [], "images": [], "samplers": [],
                  "accessors": [], "bufferViews": [], "buffers": [], "skins": [], "animations": []}
        self.bin = bytearray()

    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin += data
        self.j["bufferViews"].append(v)
        return len(self.j["bufferViews"]) - 1

    def accessor(self, values, ctype, atype, target=None, minmax=False, normalized=False):
        """values: list of tuples (or numbers for SCALAR)."""
        nc = NCOMP[atype]
        flat = []
        for v in values:
            if nc == 1:
                flat.append(v)
            else:
                flat.extend(v)
        data = struct.pack("<%d%s" % (len(flat), FMT[ctype]), *flat)
        a = {"bufferView": self._view(data, target), "componentType": ctype, "count": len(values), "type": atype}
        if normalized:
            a["normalized"] = True
        if minmax:
            rows = [tuple(f32(x) for x in (v if nc > 1 else (v,))) for v in values]
            a["min"] = [min(r[k] for r in rows) for k in range(nc)]
            a["max"] = [max(r[k] for r in rows) for k in range(nc)]
        self.j["accessors"].append(a)
        return len(self.j["accessors"]) - 1

    def texture(self, png_bytes, name):
        if not self.j["samplers"]:
            self.j["samplers"].append({"magFilter": 9729, "minFilter": 9987, "wrapS": 33071, "wrapT": 33071})
        view = self._view(png_bytes)
        self.j["images"].append({"name": name, "bufferView": view, "mimeType": "image/png"})
        self.j["textures"].append({"sampler": 0, "source": len(self.j["images"]) - 1})
        return len(self.j["textures"]) - 1

    def material(self, name, tex, metallic, roughness, normal_tex=None, factor=(1.0, 1.0, 1.0, 1.0)):
        pbr = {"baseColorFactor": r6(factor), "metallicFactor": metallic, "roughnessFactor": roughness}
        if tex is not None:
            pbr["baseColorTexture"] = {"index": tex}
        m = {"name": name, "pbrMetallicRoughness": pbr}
        if normal_tex is not None:
            m["normalTexture"] = {"index": normal_tex}
        self.j["materials"].append(m)
        return len(self.j["materials"]) - 1

    def mesh(self, mesh, materials, skinned):
        prims = []
        for p in mesh.prims.values():
            if not p.idx:
                continue
            attrs = {"POSITION": self.accessor(p.pos, FLOAT, "VEC3", ARRAY, minmax=True),
                     "NORMAL": self.accessor(p.nrm, FLOAT, "VEC3", ARRAY),
                     "TEXCOORD_0": self.accessor(p.uv, FLOAT, "VEC2", ARRAY)}
            if skinned:
                attrs["JOINTS_0"] = self.accessor(p.joints, UBYTE, "VEC4", ARRAY)
                attrs["WEIGHTS_0"] = self.accessor(p.weights, FLOAT, "VEC4", ARRAY)
            ct = USHORT if len(p.pos) < 65536 else UINT
            prims.append({"attributes": attrs, "indices": self.accessor(p.idx, ct, "SCALAR", ELEMENTS),
                          "material": materials[p.material], "mode": 4})
        self.j["meshes"].append({"name": mesh.name, "primitives": prims})
        return len(self.j["meshes"]) - 1

    def node(self, name, translation=None, rotation=None, mesh=None, skin=None, root=False):
        n = {"name": name}
        if translation is not None and any(abs(x) > 1e-9 for x in translation):
            n["translation"] = r6(translation)
        if rotation is not None and abs(rotation[3] - 1.0) > 1e-9:
            n["rotation"] = r6(rotation)
        if mesh is not None:
            n["mesh"] = mesh
        if skin is not None:
            n["skin"] = skin
        self.j["nodes"].append(n)
        i = len(self.j["nodes"]) - 1
        if root:
            self.j["scenes"][0]["nodes"].append(i)
        return i

    def child(self, parent, child):
        self.j["nodes"][parent].setdefault("children", []).append(child)

    def skin(self, name, joints, ibms, skeleton):
        acc = self.accessor([tuple(m) for m in ibms], FLOAT, "MAT4")
        self.j["skins"].append({"name": name, "joints": joints, "inverseBindMatrices": acc, "skeleton": skeleton})
        return len(self.j["skins"]) - 1

    def animation(self, name, times, channels):
        """channels: [(node, path, values)] all sampled at times."""
        t = self.accessor(times, FLOAT, "SCALAR", minmax=True)
        samplers, chans = [], []
        for node, path, values in channels:
            out = self.accessor(values, FLOAT, "VEC4" if path == "rotation" else "VEC3")
            samplers.append({"input": t, "output": out, "interpolation": "LINEAR"})
            chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.j["animations"].append({"name": name, "samplers": samplers, "channels": chans})

    def bytes(self):
        j = {k: v for k, v in self.j.items() if v != []}
        while len(self.bin) % 4:
            self.bin.append(0)
        j["buffers"] = [{"byteLength": len(self.bin)}]
        js = json.dumps(j, separators=(",", ":")).encode()
        js += b" " * ((4 - len(js) % 4) % 4)
        body = struct.pack("<II", len(js), 0x4E4F534A) + js + struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


class Reader:
    """Parses a .glb; raises ValueError with a short reason when it is broken."""

    def __init__(self, data):
        if len(data) < 20:
            raise ValueError("too short")
        magic, version, total = struct.unpack("<III", data[:12])
        if magic != 0x46546C67 or version != 2:
            raise ValueError("not glTF 2 binary")
        if total != len(data):
            raise ValueError("length %d in header, file has %d" % (total, len(data)))
        jl, jt = struct.unpack("<II", data[12:20])
        if jt != 0x4E4F534A:
            raise ValueError("first chunk is not JSON")
        self.j = json.loads(data[20:20 + jl])
        pos = 20 + jl
        self.bin = b""
        if pos + 8 <= len(data):
            bl, bt = struct.unpack("<II", data[pos:pos + 8])
            if bt != 0x004E4942:
                raise ValueError("second chunk is not BIN")
            self.bin = data[pos + 8:pos + 8 + bl]

    def view_bytes(self, i):
        v = self.j["bufferViews"][i]
        o = v.get("byteOffset", 0)
        if o + v["byteLength"] > len(self.bin):
            raise ValueError("bufferViews[%d]: past the end of the buffer" % i)
        return self.bin[o:o + v["byteLength"]]

    def read(self, i):
        a = self.j["accessors"][i]
        nc = NCOMP[a["type"]]
        ct = a["componentType"]
        v = self.j["bufferViews"][a["bufferView"]]
        data = self.view_bytes(a["bufferView"])
        off = a.get("byteOffset", 0)
        es = SIZE[ct] * nc
        stride = v.get("byteStride", es)
        n = a["count"]
        if off + stride * (n - 1) + es > len(data):
            raise ValueError("accessors[%d]: past the end of its buffer view" % i)
        out = []
        fmt = "<%d%s" % (nc, FMT[ct])
        for k in range(n):
            t = struct.unpack_from(fmt, data, off + k * stride)
            out.append(t if nc > 1 else t[0])
        return out

    def node_index(self, name):
        for i, n in enumerate(self.j.get("nodes", [])):
            if n.get("name") == name:
                return i
        return None
