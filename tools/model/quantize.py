#!/usr/bin/python3
"""Dynamic int8 quantization of the weight matrices of an exported model:
  quantize.py <model_merged.onnx> <out.onnx> [--full-range] [--keep NAME ...]
  quantize.py --ship <model_merged.onnx> [--full-range]
The second form (the build's step) quantizes the float model in place when the int8 model's
entity F1 (ALL) stays within half a point of the float model's on each of the three
evaluation sets, scored through ONNX Runtime as evaluate.py --onnx scores; otherwise the
float model stays and the step says so. Both are kept in work/ (model_float.onnx,
model_int8.onnx), with the figures of both in work/int8.txt.

Every MatMul (and Gemm) whose second input is a float weight matrix becomes
  DynamicQuantizeLinear(x) -> MatMulInteger(x_q, W_q, x_zero) -> Cast -> Mul(x_scale * W_scale)
with W quantized symmetrically per output column to int8 (zero point 0, so it is left
out). ONNX Runtime fuses the pattern into its DynamicQuantizeMatMul kernel; the
activations are quantized at run time over the whole tensor (uint8, asymmetric).

Every embedding table a Gather reads (token and position rows) is stored as int8 too, one
symmetric scale a row (-127..127: the rows are only looked up and scaled back, never
multiplied as integers), and read as
  Gather(table_q, ids) -> Cast -> Mul(Gather(row_scale, ids))
The token tables are most of the file (16,000 rows of 192 floats a member), so this cuts it
to about a third; every entry comes back within 1/254 of its row's largest magnitude.

The weights use 7 bits (-63..63) unless --full-range is given: x86 CPUs without VNNI
multiply uint8 by int8 in pairs that are summed into 16 bits with saturation (255 * 127 * 2
does not fit, 255 * 63 * 2 does), so with 7 bits the integer products are exact on every
CPU and a user's machine gives the labels measured here. The classifier (the last
MatMul, a few thousand weights whose scores are the labels; each member's in an ensemble)
stays float; --keep names
further weight initializers that stay float."""
import argparse
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def quantize_symmetric(w, levels, axis):
    """w float -> int8 in -levels..levels, with one scale (float32) for each slice along
    `axis`, kept as a size-1 dimension so that it broadcasts against w."""
    peak = np.abs(w).max(axis=axis, keepdims=True)
    scale = np.where(peak > 0, peak / levels, 1.0).astype(np.float32)
    return np.clip(np.rint(w / scale), -levels, levels).astype(np.int8), scale


def quantize_columns(w, levels):
    """w [K, N] float -> int8 [K, N], per-column scale [N] (float32)."""
    q, scale = quantize_symmetric(w, levels, 0)
    return q, scale[0]


def embedding_table(node, inits, keep):
    """The [R, C] float table a Gather looks rows up in, or None."""
    if node.op_type != "Gather" or node.input[0] not in inits or node.input[0] in keep:
        return None
    if any(a.name == "axis" and helper.get_attribute_value(a) != 0 for a in node.attribute):
        return None
    w = numpy_helper.to_array(inits[node.input[0]])
    return w if w.dtype == np.float32 and w.ndim == 2 else None


def lookup_nodes(node, w, inits, used):
    """The int8 form of one embedding Gather; adds the table's int8 rows and scales once."""
    table, ids, base = node.input[0], node.input[1], node.output[0]
    if table not in used:
        q, scale = quantize_symmetric(w, 127, 1)  # per-row scale [R, 1]
        inits.append(numpy_helper.from_array(q, table + "_int8"))
        inits.append(numpy_helper.from_array(scale, table + "_rowscale"))
        used[table] = True
    return [
        helper.make_node("Gather", [table + "_int8", ids], [base + "_q"], name=base + "_lookup"),
        helper.make_node("Gather", [table + "_rowscale", ids], [base + "_s"], name=base + "_lookup_scale"),
        helper.make_node("Cast", [base + "_q"], [base + "_f32"], to=TensorProto.FLOAT, name=base + "_cast"),
        helper.make_node("Mul", [base + "_f32", base + "_s"], [base], name=base + "_rescale"),
    ]


def weight_matrix(node, inits):
    """The [K, N] float weight a MatMul or plain Gemm multiplies by, or None."""
    if len(node.input) < 2 or node.input[1] not in inits:
        return None
    w = numpy_helper.to_array(inits[node.input[1]])
    if w.dtype != np.float32 or w.ndim != 2:
        return None
    if node.op_type == "MatMul":
        return w
    if node.op_type == "Gemm":
        attrs = {a.name: helper.get_attribute_value(a) for a in node.attribute}
        if attrs.get("transA", 0) or attrs.get("alpha", 1.0) != 1.0 or attrs.get("beta", 1.0) != 1.0:
            return None
        return w.T if attrs.get("transB", 0) else w
    return None


def quantize(model, levels, keep):
    graph = model.graph
    inits = {i.name: i for i in graph.initializer}
    candidates = [n for n in graph.node if n.op_type in ("MatMul", "Gemm") and weight_matrix(n, inits) is not None]
    # The classifier: the last weight matrix of the graph, and in an ensemble every member's,
    # known by its width (one column a label).
    heads = set()
    if candidates:
        labels = weight_matrix(candidates[-1], inits).shape[1]
        heads = {n.input[1] for n in candidates if weight_matrix(n, inits).shape[1] == labels}
    skip = set(keep) | heads
    nodes, used, done = [], {}, 0
    for node in graph.node:
        table = embedding_table(node, inits, keep)
        if table is not None:
            nodes += lookup_nodes(node, table, graph.initializer, used)
            continue
        w = weight_matrix(node, inits) if node in candidates and node.input[1] not in skip else None
        if w is None:
            nodes.append(node)
            continue
        base = node.output[0]
        wname = node.input[1]
        if wname not in used:
            q, scale = quantize_columns(w, levels)
            graph.initializer.append(numpy_helper.from_array(q, wname + "_int8"))
            graph.initializer.append(numpy_helper.from_array(scale, wname + "_scale"))
            used[wname] = True
        x = node.input[0]
        product = base + "_mm" if node.op_type == "Gemm" and len(node.input) > 2 else base
        nodes += [
            helper.make_node("DynamicQuantizeLinear", [x], [base + "_xq", base + "_xs", base + "_xz"],
                             name=base + "_quantize"),
            helper.make_node("MatMulInteger", [base + "_xq", wname + "_int8", base + "_xz"], [base + "_i32"],
                             name=base + "_matmul"),
            helper.make_node("Cast", [base + "_i32"], [base + "_f32"], to=TensorProto.FLOAT, name=base + "_cast"),
            helper.make_node("Mul", [base + "_xs", wname + "_scale"], [base + "_scale"], name=base + "_scales"),
            helper.make_node("Mul", [base + "_f32", base + "_scale"], [product], name=base + "_rescale"),
        ]
        if product != base:
            nodes.append(helper.make_node("Add", [product, node.input[2]], [base], name=base + "_bias"))
        done += 1
    del graph.node[:]
    graph.node.extend(nodes)
    still = {i for n in graph.node for i in n.input}
    kept = [i for i in graph.initializer if i.name in still]
    del graph.initializer[:]
    graph.initializer.extend(kept)
    return done


def write_quantized(src, dst, full_range=False, keep=()):
    model = onnx.load(src)
    done = quantize(model, 127 if full_range else 63, keep)
    if not done:
        sys.exit("quantize: no weight matrix found in " + src)
    onnx.checker.check_model(model)
    onnx.save(model, dst)
    print("quantized %d matrix products (%s-bit weights) into %s" % (done, 8 if full_range else 7, dst))


MAX_F1_LOSS = 0.005


def ship(path, full_range):
    """Replaces the float model at `path` by its int8 version if the F1 allows it."""
    import os
    import shutil

    import evaluate
    from compare_labels import eval_sets
    float_path = os.path.join(evaluate.WORK, "model_float.onnx")
    int8_path = os.path.join(evaluate.WORK, "model_int8.onnx")
    shutil.copyfile(path, float_path)
    write_quantized(float_path, int8_path, full_range)
    lines, ok = ["| set | F1 float | F1 int8 | change |", "|---|---|---|---|"], True
    for tag, docs in eval_sets():
        f = evaluate.score(evaluate.onnx_labels(float_path), docs, tag).f1()
        q = evaluate.score(evaluate.onnx_labels(int8_path), docs, tag).f1()
        ok = ok and q >= f - MAX_F1_LOSS
        lines.append("| %s | %.4f | %.4f | %+.4f |" % (tag, f, q, q - f))
    verdict = ("int8 shipped: F1 within %.1f points of the float model on every set" if ok else
               "float kept: the int8 model loses more than %.1f points of F1 on a set") % (100 * MAX_F1_LOSS)
    report = "\n".join(lines + [verdict]) + "\n"
    print(report, end="")
    open(os.path.join(evaluate.WORK, "int8.txt"), "w").write(report)
    if ok:
        shutil.copyfile(int8_path, path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("src")
    ap.add_argument("dst", nargs="?")
    ap.add_argument("--ship", action="store_true", help="quantize src in place if the F1 allows it")
    ap.add_argument("--full-range", action="store_true", help="8-bit weights (-127..127), see above")
    ap.add_argument("--keep", nargs="*", default=[], help="weight initializers that stay float")
    a = ap.parse_args()
    if a.ship:
        ship(a.src, a.full_range)
    elif a.dst:
        write_quantized(a.src, a.dst, a.full_range, a.keep)
    else:
        ap.error("give an output file, or --ship")


if __name__ == "__main__":
    main()
