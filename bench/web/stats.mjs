// The browser benchmark's statistics: medians, percentiles and 95 % intervals by the percentile
// bootstrap over runs (2,000 draws), as in bench/README.md.
export const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
export const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1,
    Math.ceil(p / 100 * values.length) - 1)];
const draw = values => values.map(() => values[Math.floor(Math.random() * values.length)]);
const bootstrap = statistic => {
    const drawn = [];
    for (let i = 0; i < 2000; ++i)
        drawn.push(statistic());
    return { low: percentile(drawn, 2.5), high: percentile(drawn, 97.5) };
};
// The median of `values` and its 95 % interval.
export const interval = values => ({ median: median(values), ...bootstrap(() => median(draw(values))) });
// The ratio of the medians of `a` and `b`, and its 95 % interval, as the tables print it.
export function ratio(a, b) {
    const { low, high } = bootstrap(() => median(draw(a)) / median(draw(b)));
    return `${(median(a) / median(b)).toFixed(2)} (${low.toFixed(2)}-${high.toFixed(2)})`;
}
// The ratio and the difference of the medians of `a` and `b`, each with its 95 % interval.
export const ratioOf = (a, b) => ({ median: median(a) / median(b),
    ...bootstrap(() => median(draw(a)) / median(draw(b))) });
export const differenceOf = (a, b) => ({ median: median(a) - median(b),
    ...bootstrap(() => median(draw(a)) - median(draw(b))) });
// A goal "at most `limit`" is met where the whole interval lies at or under it, missed where the
// whole interval lies above it, and undecided otherwise.
export const verdict = ({ low, high }, limit) => high <= limit ? "met" : low > limit ? "missed" : "undecided";
