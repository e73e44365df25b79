// What the signed-in shell reads first: the staff access check and the review statistics; the
// board the side navigation counts is in routes/board.mjs. Pages' own modules grow these families.
export default function registerShell(router) {
  router.get('/admin/access', (ctx) => ({ capabilities: ctx.user.capabilities ?? [] }));

  router.get('/study/review/stats', (ctx) => {
    const stats = ctx.state.review_stats?.[ctx.user.user_id];
    return { due_today: 0, total: 0, ...stats };
  });
}
