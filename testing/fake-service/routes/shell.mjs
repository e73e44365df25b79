// What the signed-in shell reads first: the staff access check, the board (the side navigation's
// counter) and the review statistics. Pages' own modules grow these families further.
export default function registerShell(router) {
  router.get('/admin/access', (ctx) => ({ capabilities: ctx.user.capabilities ?? [] }));

  router.get('/board', (ctx) => ctx.state.boards?.[ctx.user.user_id] ?? { columns: [], can_finalize_sprint: false });

  router.get('/study/review/stats', (ctx) => {
    const stats = ctx.state.review_stats?.[ctx.user.user_id];
    return { due_today: 0, total: 0, ...stats };
  });
}
