"""A small token-classification transformer encoder, written by hand so that it traces
to plain ONNX with a dynamic sequence length of 1 to 512."""
import math

import torch
from torch import nn

LABELS = ["O", "B-PER", "I-PER", "B-ORG", "I-ORG", "B-LOC", "I-LOC"]
MAX_POS = 512
# The encoder is trained on short windows; a chunk of up to 512 positions is read as
# overlapping windows of WINDOW positions, STRIDE apart, and each position takes its
# scores from the window in which it sits most centrally. Attention over a whole chunk
# would have to be learnt on whole chunks, which is many times dearer to train. These
# are the defaults of a fresh encoder; a trained one carries its own in its cfg.
WINDOW = 64
STRIDE = 48


class Layer(nn.Module):
    def __init__(self, h, heads, ffn, drop):
        super().__init__()
        self.heads = heads
        self.qkv = nn.Linear(h, 3 * h)
        self.out = nn.Linear(h, h)
        self.ln1 = nn.LayerNorm(h)
        self.ff1 = nn.Linear(h, ffn)
        self.ff2 = nn.Linear(ffn, h)
        self.ln2 = nn.LayerNorm(h)
        self.drop = nn.Dropout(drop)

    def forward(self, x, bias):
        b = x.shape[0]
        h = x.shape[2]
        dh = h // self.heads
        q, k, v = self.qkv(x).chunk(3, dim=-1)
        q = q.reshape(b, -1, self.heads, dh).transpose(1, 2)
        k = k.reshape(b, -1, self.heads, dh).transpose(1, 2)
        v = v.reshape(b, -1, self.heads, dh).transpose(1, 2)
        att = torch.matmul(q, k.transpose(-1, -2)) * (1.0 / math.sqrt(dh)) + bias
        att = self.drop(torch.softmax(att, dim=-1))
        y = torch.matmul(att, v).transpose(1, 2).reshape(b, -1, h)
        x = self.ln1(x + self.drop(self.out(y)))
        x = self.ln2(x + self.drop(self.ff2(self.drop(nn.functional.gelu(self.ff1(x))))))
        return x


class Encoder(nn.Module):
    def __init__(self, vocab, h=192, layers=4, heads=4, ffn=768, drop=0.1, labels=len(LABELS), window=WINDOW,
                 stride=STRIDE):
        super().__init__()
        # The window an encoder was trained on is part of its shape: only the positions of
        # one window have learnt embeddings, and the export reads chunks in such windows.
        self.cfg = dict(vocab=vocab, h=h, layers=layers, heads=heads, ffn=ffn, drop=drop, labels=labels,
                        window=window, stride=stride)
        self.tok = nn.Embedding(vocab, h)
        self.pos = nn.Embedding(MAX_POS, h)
        self.typ = nn.Embedding(2, h)
        self.ln = nn.LayerNorm(h)
        self.drop = nn.Dropout(drop)
        self.layers = nn.ModuleList([Layer(h, heads, ffn, drop) for _ in range(layers)])
        self.cls = nn.Linear(h, labels)
        self.register_buffer("pos_ids", torch.arange(MAX_POS).unsqueeze(0), persistent=False)

    def forward(self, input_ids, attention_mask, token_type_ids):
        return self.cls(self.features(input_ids, attention_mask, token_type_ids))

    def features(self, input_ids, attention_mask, token_type_ids):
        """The last layer's states, before the label head (masked-language pre-training
        puts its own head on them)."""
        n = input_ids.shape[1]
        x = self.tok(input_ids) + self.pos(self.pos_ids[:, :n]) + self.typ(token_type_ids)
        x = self.drop(self.ln(x))
        bias = (1.0 - attention_mask.to(x.dtype)).unsqueeze(1).unsqueeze(2) * -10000.0
        for layer in self.layers:
            x = layer(x, bias)
        return x


def add_shape_options(ap):
    """The shape of a fresh encoder. train.py and mlm.py take the same options with the same
    defaults, so that a pre-trained checkpoint fits the classifier that starts from it
    (train.py --init)."""
    ap.add_argument("--hidden", type=int, default=192)
    ap.add_argument("--layers", type=int, default=4)
    ap.add_argument("--ffn", type=int, default=768)
    ap.add_argument("--window-size", type=int, default=WINDOW, help="positions of a training window")
    ap.add_argument("--window-stride", type=int, default=STRIDE, help="positions between the export's windows")


def fresh_encoder(a, vocab):
    if not 0 < a.window_stride <= a.window_size <= MAX_POS or (a.window_size - a.window_stride) % 2:
        raise SystemExit("model: a window of %d positions %d apart does not tile a chunk"
                         % (a.window_size, a.window_stride))
    return Encoder(vocab, h=a.hidden, layers=a.layers, heads=4, ffn=a.ffn, window=a.window_size,
                   stride=a.window_stride)


class Ensemble(nn.Module):
    """Encoders of one shape trained from different seeds, read as one model: the label
    scores are the mean of theirs. Members trained apart make different mistakes on text
    unlike their training data, and the mean keeps what they agree on."""

    def __init__(self, members):
        super().__init__()
        self.members = nn.ModuleList(members)
        self.cfg = dict(members[0].cfg, members=len(members))

    def forward(self, input_ids, attention_mask, token_type_ids):
        return mean_scores([m(input_ids, attention_mask, token_type_ids) for m in self.members])


def mean_scores(scores):
    """The mean of the members' score tensors; a single one is returned as it is, so that a
    one-member export has no extra node."""
    out = scores[0]
    for s in scores[1:]:
        out = out + s
    return out if len(scores) == 1 else out * (1.0 / len(scores))


def load_checkpoints(paths):
    """One checkpoint written by train.py gives its Encoder; several give their Ensemble."""
    members = []
    for path in paths:
        ck = torch.load(path)
        c = ck["cfg"]
        # cfg holds Encoder's own arguments; checkpoints written before the window was
        # stored were all trained on 64 / 48
        m = Encoder(**{"window": 64, "stride": 48, **c})
        m.load_state_dict(ck["state"])
        members.append(m)
    if any(m.cfg != members[0].cfg for m in members):
        raise SystemExit("model: the checkpoints %s are not of one shape" % ", ".join(paths))
    return members[0] if len(members) == 1 else Ensemble(members)


def export(model, path, continuation=None, outside_offset=0.0, capital=None):
    model = Windowed(model, continuation, outside_offset=outside_offset, capital=capital)
    model.eval()
    n = 16
    ids = torch.ones(1, n, dtype=torch.int64)
    mask = torch.ones(1, n, dtype=torch.int64)
    types = torch.zeros(1, n, dtype=torch.int64)
    axes = {"input_ids": {0: "batch", 1: "sequence"}, "attention_mask": {0: "batch", 1: "sequence"},
            "token_type_ids": {0: "batch", 1: "sequence"}, "logits": {0: "batch", 1: "sequence"}}
    with torch.no_grad():
        torch.onnx.export(model, (ids, mask, types), path, input_names=["input_ids", "attention_mask", "token_type_ids"],
                          output_names=["logits"], dynamic_axes=axes, opset_version=17, do_constant_folding=True)
    import onnx

    from fuse import fuse_skip_layer_norm
    graph = onnx.load(path)
    fuse_skip_layer_norm(graph)
    onnx.save(graph, path)


def window_count(stride):
    """How many windows, stride apart, cover a chunk of MAX_POS positions."""
    return (MAX_POS + stride - 1) // stride


def window_of(i, window, stride):
    """The window whose scores position i takes: the one where it sits most centrally."""
    return min(max((i - (window - stride) // 2) // stride, 0), window_count(stride) - 1)


class Windowed(nn.Module):
    """[1, n] ids -> [1, n, L] scores, n from 1 to 512, through overlapping windows.

    The windows are the encoder's own (its cfg's window and stride). Only the windows that
    some position of the chunk reads are run (window_of(n - 1) + 1 of them, all computed in
    the graph from n), each min(n, window) positions long: a short chunk costs what its
    positions cost, not a whole 512-position chunk's windows (11 of 64 positions 48 apart).
    Every position sees the same context as in a run over all the full windows
    (`every_window`; positions past the chunk's end are masked out of attention either
    way), so the scores are those of that run up to float rounding.

    With `continuation` (a 0/1 table over the vocabulary marking "##" word pieces) every
    piece inside a word repeats the decision of the word's first piece (B- becoming I-),
    so that a word is never half a name.

    `outside_offset` is added last to the outside label's score of every word that starts with
    a capital letter (`capital`, a 0/1 table over the vocabulary; every piece of such a word
    moves alike, so the word-level rule still holds): a negative offset lets the label of an
    entity win where the outside label led by less, trading a little precision for fewer names
    left readable. Lower-case words, the case endings after an apostrophe among them, keep
    their scores."""

    def __init__(self, encoder, continuation=None, every_window=False, outside_offset=0.0, capital=None):
        super().__init__()
        self.enc = encoder
        self.every_window = every_window
        self.outside_offset = outside_offset
        if outside_offset:
            self.register_buffer("capital", torch.as_tensor(capital, dtype=torch.float32) * outside_offset,
                                 persistent=False)
        self.size, self.stride = encoder.cfg["window"], encoder.cfg["stride"]
        self.count = window_count(self.stride)
        self.word_level = continuation is not None
        if self.word_level:
            self.register_buffer("cont", torch.as_tensor(continuation, dtype=torch.int64), persistent=False)
            self.register_buffer("tri", torch.tril(torch.ones(MAX_POS, MAX_POS)), persistent=False)
            self.register_buffer("positions", torch.arange(MAX_POS, dtype=torch.float32), persistent=False)
        self.register_buffer("window", torch.tensor([window_of(i, self.size, self.stride) for i in range(MAX_POS)]),
                             persistent=False)
        self.register_buffer("offset", torch.arange(MAX_POS), persistent=False)
        self.register_buffer("pad", torch.zeros(1, (self.count - 1) * self.stride + self.size, dtype=torch.int64),
                             persistent=False)

    def forward(self, input_ids, attention_mask, token_type_ids):
        # n as a tensor, so that the window count and length below are computed in the
        # exported graph from the input's shape rather than fixed at tracing time.
        n = torch._shape_as_tensor(input_ids)[1]
        count = self.window[n - 1] + 1
        length = torch.clamp(n, max=self.size)
        if self.every_window:  # the reference the checks compare against: Encoder.forward on all windows
            count, length = self.count, self.size
        # Window w holds positions w * stride ... + length - 1; those past the chunk's
        # end read the padding (masked).
        where = (self.offset[:count] * self.stride).unsqueeze(1) + self.offset[:length].unsqueeze(0)
        ids = torch.cat([input_ids, self.pad], dim=1)[0][where]
        mask = torch.cat([attention_mask, self.pad], dim=1)[0][where]
        types = torch.cat([token_type_ids, self.pad], dim=1)[0][where]
        if self.every_window:
            flat = self.enc(ids, mask, types).reshape(self.count * self.size, -1)
        else:
            members = self.enc.members if isinstance(self.enc, Ensemble) else [self.enc]
            flat = mean_scores([self.scores(e, ids, mask, types) for e in members])  # [count * length, L]
        w = self.window[:n]
        out = flat[w * (length - self.stride) + self.offset[:n]]  # [n, L]: row w * length + (i - w * stride)
        first = input_ids[0]  # each position's own piece, or with the word-level rule its word's first
        if self.word_level:
            cont = self.cont[input_ids[0]]  # [n]
            starts = self.positions[:n] * (1 - cont).to(torch.float32)
            last_start = (self.tri[:n, :n] * starts.unsqueeze(0)).max(dim=1).values.to(torch.int64)
            s0 = out[last_start]
            off = torch.full_like(s0[:, 0:1], -10000.0)
            inside = torch.cat([s0[:, 0:1], off, torch.maximum(s0[:, 1:2], s0[:, 2:3]),
                                off, torch.maximum(s0[:, 3:4], s0[:, 4:5]),
                                off, torch.maximum(s0[:, 5:6], s0[:, 6:7])], dim=1)
            out = torch.where(cont.unsqueeze(1) > 0, inside, out)
            first = input_ids[0][last_start]
        if self.outside_offset:
            out = torch.cat([out[:, 0:1] + self.capital[first].unsqueeze(1), out[:, 1:]], dim=1)
        return out.unsqueeze(0)

    @staticmethod
    def scores(enc, ids, mask, types):
        """Encoder.forward (in eval mode) over windows [count, length] -> [count * length, L],
        with the rows of every matrix product in one dimension: the window count and length
        are known only at run time, and ONNX Runtime turns MatMul + Add into one Gemm only
        for 2-D inputs (the residual Add and layer norm are fused by fuse.py)."""
        count, length = ids.shape[0], ids.shape[1]
        x = enc.tok(ids) + enc.pos(enc.pos_ids[:, :length]) + enc.typ(types)
        x = enc.ln(x).reshape(-1, enc.cfg["h"])
        bias = (1.0 - mask.to(x.dtype)).unsqueeze(1).unsqueeze(2) * -10000.0
        for layer in enc.layers:
            heads = layer.heads
            dh = x.shape[1] // heads
            q, k, v = layer.qkv(x).reshape(count, length, 3 * heads, dh).transpose(1, 2).chunk(3, dim=1)
            att = torch.softmax(torch.matmul(q, k.transpose(-1, -2)) * (1.0 / math.sqrt(dh)) + bias, dim=-1)
            y = torch.matmul(att, v).transpose(1, 2).reshape(-1, x.shape[1])
            x = layer.ln1(x + layer.out(y))
            x = layer.ln2(x + layer.ff2(nn.functional.gelu(layer.ff1(x))))
        return enc.cls(x)


def piece_table(tokenizer_json, test):
    """A 0/1 table over the tokenizer's vocabulary: 1 where test(piece) holds."""
    import json
    vocab = json.load(open(tokenizer_json, encoding="utf-8"))["model"]["vocab"]
    table = [0] * len(vocab)
    for piece, i in vocab.items():
        if test(piece):
            table[i] = 1
    return table


def capital_table(tokenizer_json):
    """1 for the pieces that start a word with a capital letter (İ and the other Turkish
    capitals included), 0 for the rest and for every "##" piece."""
    return piece_table(tokenizer_json, lambda p: not p.startswith("##") and p[:1].isupper())


def continuation_table(tokenizer_json):
    return piece_table(tokenizer_json, lambda p: p.startswith("##"))
