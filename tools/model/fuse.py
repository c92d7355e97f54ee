"""A rewrite of an exported graph for ONNX Runtime's CPU kernels.

Every residual Add that feeds nothing but a LayerNormalization over the last axis becomes
one com.microsoft SkipLayerNormalization (the same sum and normalization). ONNX Runtime
makes that fusion itself only where both summands are known to be 3-D of equal shape,
which the windowed graph's run-time window count and length hide from it, and its plain
LayerNormalization kernel takes about five times as long as the fused one (0.64 against
0.12 ms on 704 x 192, one thread): without the rewrite the nine layer norms cost a
quarter of a 512-position chunk."""
from onnx import helper


def fuse_skip_layer_norm(model):
    graph = model.graph
    producer = {o: n for n in graph.node for o in n.output}
    uses = {}
    for n in graph.node:
        for i in n.input:
            uses[i] = uses.get(i, 0) + 1
    for o in graph.output:
        uses[o.name] = uses.get(o.name, 0) + 1
    gone, fused = set(), 0
    out = []
    for n in graph.node:
        if n.op_type != "LayerNormalization":
            out.append(n)
            continue
        attrs = {a.name: helper.get_attribute_value(a) for a in n.attribute}
        add = producer.get(n.input[0])
        if (attrs.get("axis", -1) == -1 and len(n.input) == 3 and len(n.output) == 1 and add is not None
                and add.op_type == "Add" and uses[add.output[0]] == 1):
            out.append(helper.make_node("SkipLayerNormalization", [add.input[0], add.input[1], n.input[1], n.input[2]],
                                        [n.output[0]], name=n.name + "_skip", domain="com.microsoft",
                                        epsilon=attrs.get("epsilon", 1e-5)))
            gone.add(id(add))
            fused += 1
        else:
            out.append(n)
    nodes = [n for n in out if id(n) not in gone]
    del graph.node[:]
    graph.node.extend(nodes)
    if fused and not any(o.domain == "com.microsoft" for o in model.opset_import):
        model.opset_import.append(helper.make_opsetid("com.microsoft", 1))
    return fused
